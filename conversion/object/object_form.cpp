/*
 * Builds one relocatable object file from the inputs in three stages. First, Survey opens each
 * input and learns its length. Second, the target's planner lays out the object from those lengths
 * alone. Third, the plan's chunks are written in order, each either as prepared bytes or streamed
 * from an input. A regular file is opened twice, once to survey and again to stream, so
 * StreamInput checks that it is the same file of the same length. Both ConvertToObject overloads
 * only adapt their destination to the Writer that Produce calls.
 */
#include "conversion/object/object_form.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "conversion/files/file_io.h"
#include "conversion/files/output_file.h"
#include "conversion/object/layout.h"

namespace {

// Serves both as the growth step when an input is read whole and as the size of the streaming
// buffer.
constexpr size_t kReadBlock = 128 * 1024;

using Writer = std::function<bool(const char* data, size_t size)>;

// An input as found before the object is planned: the object states every length up front.
struct Surveyed {
  size_t index = 0;  // among the inputs
  ObjectArray array{};
  // When set, `whole` holds the contents and StreamInput writes them without opening the input
  // again.
  bool fromWhole = false;  // read whole already (a pipe, a device, standard input)
  std::string whole;
  // Compared with the output's identity to refuse writing over an input, and again on reopening to
  // notice a replaced file.
  file_io::FileId identity;
};

ConversionResult OutputFailure(std::string reason) {
  ConversionResult result;
  result.status = ConversionResult::Status::OutputFailed;
  result.outputError = std::move(reason);
  return result;
}

// Learns each readable input's length: a regular file's size (read later, a block at a time),
// or, for anything else and files such as those of /proc that say 0, everything it delivers.
std::vector<Surveyed> Survey(const ConversionSettings& settings,
                             const std::vector<std::string>& inputs, file_io::FileId output,
                             ConversionResult& result) {
  std::vector<Surveyed> found;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string& path = inputs[i];
    const file_io::Handle file =
        path == "-" ? file_io::OpenStandardInput() : file_io::OpenForReading(path);
    if (file == file_io::kNoFile) {
      result.problems.push_back({i, path, EntryProblem::Kind::Skipped, file_io::LastError()});
      continue;
    }
    Surveyed entry;
    entry.index = i;
    // Names are taken by input position, so a given name list needs an entry for every input,
    // including those later skipped.
    entry.array.name = settings.build.names.empty() ? ArrayName(path) : settings.build.names[i];
    entry.identity = file_io::Identity(file);
    // Only an output of known identity can be compared; otherwise the check is not made.
    if (output.Known() && entry.identity == output) {
      file_io::Close(file);
      result.problems.push_back(
          {i, path, EntryProblem::Kind::Skipped, "input file is output file"});
      continue;
    }
    unsigned long long length = 0;
    // Standard input is always read whole, and so is a file that reports 0 bytes remaining, since
    // its size cannot be trusted.
    if (path != "-" && file_io::RegularFileRemaining(file, length) && length != 0) {
      entry.array.bytes = length;
    } else {
      entry.fromWhole = true;
      bool failed = false;
      for (;;) {
        const size_t before = entry.whole.size();
        // Grows by one block, reads into it and trims to what came. A 300 KiB input reads 128, 128
        // and then 44 KiB, and that short read ends the loop.
        entry.whole.resize(before + kReadBlock);
        const size_t got = file_io::ReadFull(
            file, reinterpret_cast<unsigned char*>(&entry.whole[before]), kReadBlock, failed);
        entry.whole.resize(before + got);
        if (failed || got < kReadBlock) break;
      }
      // What was read before the failure is kept, and its length is the one planned.
      if (failed) {
        result.problems.push_back({i, path, EntryProblem::Kind::CutShort, file_io::LastError()});
      }
      entry.array.bytes = entry.whole.size();
    }
    file_io::Close(file);
    found.push_back(std::move(entry));
  }
  return found;
}

// Writes in pieces of at most 4096 bytes; a count of 10000 goes out as 4096, 4096 and 1808.
bool WriteZeros(const Writer& write, unsigned long long count) {
  static const char kZeros[4096] = {};
  while (count != 0) {
    const size_t piece = static_cast<size_t>(std::min<unsigned long long>(count, sizeof kZeros));
    if (!write(kZeros, piece)) return false;
    count -= piece;
  }
  return true;
}

// Writes exactly the length the plan gave the input. One that cannot be read again, was
// replaced, shrank or grew meanwhile is reported; what is missing is written as zeros, so that
// every length and offset stays as planned.
bool StreamInput(Surveyed& entry, const std::string& path, unsigned char* buffer,
                 const Writer& write, ConversionResult& result) {
  // The stored contents already have the planned length, which Survey set from their size.
  if (entry.fromWhole) return write(entry.whole.data(), entry.whole.size());
  const auto report = [&](std::string reason) {
    result.problems.push_back({entry.index, path, EntryProblem::Kind::CutShort, std::move(reason)});
  };
  // Starts at the planned length, and whatever is not read from the file is written as zeros at
  // the end. That is all of it when the file cannot be opened or was replaced.
  unsigned long long remaining = entry.array.bytes;
  const file_io::Handle file = file_io::OpenForReading(path);
  if (file == file_io::kNoFile) {
    report(file_io::LastError());
  } else if (!(file_io::Identity(file) == entry.identity)) {
    report("the file was replaced while it was read");
  } else {
    bool failed = false;
    while (remaining != 0 && !failed) {
      const size_t wanted =
          static_cast<size_t>(std::min<unsigned long long>(remaining, kReadBlock));
      const size_t got = file_io::ReadFull(file, buffer, wanted, failed);
      if (!write(reinterpret_cast<const char*>(buffer), got)) {
        file_io::Close(file);
        return false;
      }
      remaining -= got;
      // A short read means end of file; the check after the loop then reports the shortfall.
      if (got < wanted) break;
    }
    if (failed) {
      report(file_io::LastError());
    } else if (remaining != 0) {
      report("the file shrank while it was read");
    } else if (file_io::ReadFull(file, buffer, 1, failed) != 0) {
      report("the file grew while it was read: the object holds its first " +
             std::to_string(entry.array.bytes) + " bytes");
    }
  }
  if (file != file_io::kNoFile) file_io::Close(file);
  // Nothing is written when the whole planned length came from the file.
  return WriteZeros(write, remaining);
}

ConversionResult Produce(const ConversionSettings& settings, const std::vector<std::string>& inputs,
                         file_io::FileId output, const Writer& write,
                         const std::function<std::string()>& writeError) {
  const BuildOptions& options = settings.build;
  // Without a target name the host's row is used; an unknown name or an unsupported host gives
  // nullptr.
  const ObjectTarget* target = options.target.empty() ? HostTarget() : FindTarget(options.target);
  if (target == nullptr) return OutputFailure("no target for the object form: give --target");

  ConversionResult result;
  std::vector<Surveyed> entries = Survey(settings, inputs, output, result);
  // An empty input list still goes on to produce an object with no arrays.
  if (entries.empty() && !inputs.empty()) {
    // Nothing to write: a previous file stays as it was.
    result.status = ConversionResult::Status::NothingRead;
    return result;
  }
  std::vector<ObjectArray> arrays;
  for (const Surveyed& entry : entries) arrays.push_back(entry.array);
  // One planner per format, in ObjectFormat's order.
  using Planner =
      ObjectPlan (*)(const ObjectTarget&, const BuildOptions&, const std::vector<ObjectArray>&);
  constexpr Planner kPlanners[] = {PlanElf, PlanCoff, PlanMachO};
  // Indexed by the enum's value, so the array's order must match ObjectFormat's declaration: Elf,
  // Coff, MachO.
  const ObjectPlan plan = kPlanners[static_cast<int>(target->format)](*target, options, arrays);
  if (!plan.error.empty()) return OutputFailure(plan.error);

  std::unique_ptr<unsigned char[]> buffer(new unsigned char[kReadBlock]);
  for (const ObjectPlan::Chunk& chunk : plan.chunks) {
    // chunk.input indexes the surveyed entries, not the inputs; the entry's index leads back to
    // the input's path.
    const bool written = chunk.input == ObjectPlan::Chunk::kNoInput
                             ? write(chunk.bytes.data(), chunk.bytes.size())
                             : StreamInput(entries[chunk.input], inputs[entries[chunk.input].index],
                                           buffer.get(), write, result);
    // The reason is fetched right after the failed write, before anything else can change it.
    if (!written) return OutputFailure(writeError());
  }
  // Each array is reported at its planned length, which is also what was written, with zeros where
  // reading fell short.
  for (const ObjectArray& array : arrays) result.arrays.push_back({array.name, array.bytes});
  result.status = ConversionResult::Status::Written;
  return result;
}

}  // namespace

ConversionResult ConvertToObject(OutputFile& file, const ConversionSettings& settings,
                                 const std::vector<std::string>& inputs,
                                 unsigned long long& length) {
  length = 0;
  // `length` is the running offset. When the file is not written in order, each block is placed at
  // that offset with WriteAt.
  const Writer write = [&file, &length](const char* data, size_t size) {
    const bool written = file.InOrder() ? file_io::WriteFull(file.Handle(), data, size)
                                        : file_io::WriteAt(file.Handle(), data, size, length);
    length += size;
    return written;
  };
  // The reason is taken from the last system error, which the failed write left.
  return Produce(settings, inputs, file_io::Identity(file.Handle()), write, file_io::LastError);
}

ConversionResult ConvertToObject(OutputSink& sink, const ConversionSettings& settings,
                                 const std::vector<std::string>& inputs) {
  // The sink keeps the first failure's reason, which is what the error callback returns.
  return Produce(
      settings, inputs, sink.FileIdentity(),
      [&sink](const char* data, size_t size) { return sink.Write(data, size); },
      [&sink] { return sink.Error(); });
}
