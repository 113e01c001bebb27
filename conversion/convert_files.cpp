#include <memory>

#include "conversion/array_format.h"
#include "conversion/block_pipeline.h"
#include "conversion/conversion.h"
#include "conversion/file_io.h"
#include "conversion/output_sink.h"

namespace {

// Input read per step: whole lines only, so every data line but an entry's last holds exactly
// N values. 128 KiB keeps each output block near 1 MiB: large writes, small peak memory.
constexpr size_t kReadBlockTarget = 128 * 1024;

class EntryWriter {
 public:
  EntryWriter(BlockPipeline& output, size_t bytesPerLine, bool addComments)
      : m_output(output),
        m_bytesPerLine(bytesPerLine),
        m_addComments(addComments),
        m_readSize(ReadSize(bytesPerLine)),
        m_input(new unsigned char[m_readSize]) {}

  static size_t ReadSize(size_t bytesPerLine) {
    return kReadBlockTarget / bytesPerLine * bytesPerLine;
  }
  static size_t BlockSize(size_t bytesPerLine, bool addComments) {
    return array_format::MaxLinesSize(ReadSize(bytesPerLine), bytesPerLine, addComments);
  }

  // Converts one opened input; on a read error part-way, keeps what was read, closes the
  // block as at the end of the input and returns the reason.
  std::string Convert(int fd, const std::string& path) {
    m_output.Append(array_format::Header(MakeIdentifier(path), path, m_addComments));
    const size_t linesSize = BlockSize(m_bytesPerLine, m_addComments);
    bool readFailed = false;
    std::string readError;
    size_t got;
    do {
      got = file_io::ReadFull(fd, m_input.get(), m_readSize, readFailed);
      if (readFailed) readError = file_io::LastError();
      m_output.Commit(array_format::FormatLines(m_input.get(), got, m_bytesPerLine,
                                                m_addComments, m_output.Reserve(linesSize)));
    } while (got == m_readSize && !readFailed && !m_output.Failed());
    m_output.Append(array_format::kFooter);
    return readError;
  }

 private:
  BlockPipeline& m_output;
  const size_t m_bytesPerLine;
  const bool m_addComments;
  const size_t m_readSize;
  std::unique_ptr<unsigned char[]> m_input;
};

// A descriptor the sink owns; Close() reports the failures that only show at the end.
class OwnedFileSink : public DescriptorSink {
 public:
  explicit OwnedFileSink(int fd) : DescriptorSink(fd), m_fd(fd) {}
  ~OwnedFileSink() override {
    if (m_fd >= 0) file_io::Close(m_fd);
  }
  // False when anything written was lost, now or earlier.
  bool Close() {
    const bool closed = file_io::Close(m_fd);
    m_fd = -1;
    return closed ? !Failed() : Fail(file_io::LastError());
  }

 private:
  int m_fd;
};

ConversionResult OutputFailure(std::string reason) {
  ConversionResult result;
  result.status = ConversionResult::Status::OutputFailed;
  result.outputError = std::move(reason);
  return result;
}

}  // namespace

int32_t ClampBytesPerLine(int32_t bytesPerLine) {
  if (bytesPerLine < kMinBytesPerLine) return kMinBytesPerLine;
  if (bytesPerLine > kMaxBytesPerLine) return kMaxBytesPerLine;
  return bytesPerLine;
}

ConversionResult ConvertFilesTo(OutputSink& sink, const ConversionSettings& settings,
                                const std::vector<std::string>& inputs) {
  ConversionResult result;
  if (inputs.empty()) return result;
  const unsigned long long outputIdentity = sink.FileIdentity();
  const auto bytesPerLine = static_cast<size_t>(ClampBytesPerLine(settings.bytesPerLine));
  BlockPipeline output(sink, EntryWriter::BlockSize(bytesPerLine, settings.addComments));
  EntryWriter writer(output, bytesPerLine, settings.addComments);
  for (size_t index = 0; index < inputs.size() && !output.Failed(); ++index) {
    const std::string& path = inputs[index];
    const int fd = file_io::OpenForReading(path);
    if (fd < 0) {
      result.problems.push_back(
          {index, path, EntryProblem::Kind::Skipped, file_io::LastError()});
      continue;
    }
    if (outputIdentity != 0 && file_io::FileIdentity(fd) == outputIdentity) {
      file_io::Close(fd);
      result.problems.push_back(
          {index, path, EntryProblem::Kind::Skipped, "input file is output file"});
      continue;
    }
    std::string readError = writer.Convert(fd, path);
    if (!readError.empty()) {
      result.problems.push_back({index, path, EntryProblem::Kind::CutShort, std::move(readError)});
    }
    file_io::Close(fd);
  }
  output.Finish();
  if (sink.Failed()) return OutputFailure(sink.Error());
  result.status = ConversionResult::Status::Written;
  return result;
}

ConversionResult ConvertFiles(const ConversionSettings& settings,
                              const std::vector<std::string>& inputs) {
  if (inputs.empty()) return {};
  const std::string& requested = settings.outputPath;
  const file_io::PathKind kind = file_io::Classify(requested);

  // Devices and pipes cannot be replaced, only written to.
  if (kind == file_io::PathKind::Other) {
    const int fd = file_io::OpenForWriting(requested);
    if (fd < 0) return OutputFailure(file_io::LastError());
    OwnedFileSink sink(fd);
    ConversionResult result = ConvertFilesTo(sink, settings, inputs);
    return sink.Close() ? result : OutputFailure(sink.Error());
  }

  // A file is written beside its final name and put in place only when complete, so a failed
  // run leaves the previous output as it was.
  const std::string target = file_io::ResolveLinks(requested);
  if (kind == file_io::PathKind::RegularFile && !file_io::IsWritable(target)) {
    return OutputFailure(file_io::LastError());
  }
  std::string temporary;
  const int fd = file_io::CreateSibling(target, temporary);
  if (fd < 0) return OutputFailure(file_io::LastError());
  if (kind == file_io::PathKind::RegularFile) file_io::CopyPermissions(target, fd);

  OwnedFileSink sink(fd);
  ConversionResult result = ConvertFilesTo(sink, settings, inputs);
  if (!sink.Close()) {
    file_io::Remove(temporary);
    return OutputFailure(sink.Error());
  }
  if (!file_io::Replace(temporary, target)) {
    std::string reason = file_io::LastError();
    file_io::Remove(temporary);
    return OutputFailure(std::move(reason));
  }
  return result;
}
