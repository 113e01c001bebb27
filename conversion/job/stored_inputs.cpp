#include "conversion/job/stored_inputs.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include "conversion/compress/compressor.h"
#include "conversion/web/content_tag.h"

namespace {

constexpr size_t kCopyBlock = 256 * 1024;

// A temporary owned until it is kept by StoredInputs or dropped.
struct Temporary {
  file_io::Handle handle = file_io::kNoFile;
  std::string readPath;
  ~Temporary() {
    if (handle != file_io::kNoFile) file_io::Close(handle);
  }
  bool Open() {
    handle = file_io::OpenTemporary(readPath);
    return handle != file_io::kNoFile;
  }
  file_io::Handle Release() {
    const file_io::Handle kept = handle;
    handle = file_io::kNoFile;
    return kept;
  }
};

// Copies what a pipe or device delivers, a block at a time; false when the copy could not be
// written. `failed` tells a read that ended in an error. Without `to`, only reads; with `tag`,
// the bytes pass through it too.
bool CopyAll(file_io::Handle from, file_io::Handle to, unsigned long long& copied, bool& failed,
             web::ContentTag* tag = nullptr) {
  std::unique_ptr<unsigned char[]> block(new unsigned char[kCopyBlock]);
  copied = 0;
  for (;;) {
    const size_t got = file_io::ReadFull(from, block.get(), kCopyBlock, failed);
    if (tag != nullptr) tag->Add(block.get(), got);
    if (to != file_io::kNoFile &&
        !file_io::WriteFull(to, reinterpret_cast<const char*>(block.get()), got)) {
      return false;
    }
    copied += got;
    if (failed || got < kCopyBlock) return true;
  }
}

}  // namespace

struct StoredInputs::Entry {
  StoredInput stored;
  Temporary kept;  // the temporary its stored bytes are read from, if any
  std::string problem;
};

StoredInputs::~StoredInputs() {
  for (const file_io::Handle handle : m_temporaries) file_io::Close(handle);
}

void StoredInputs::StoreOne(const BuildOptions& build, const std::string& path,
                            file_io::FileId output, Entry& entry) {
  const file_io::Handle input =
      path == "-" ? file_io::OpenStandardInput() : file_io::OpenForReading(path);
  if (input == file_io::kNoFile) return;  // the job reports it when it opens it
  if (output.Known() && file_io::Identity(input) == output) {
    file_io::Close(input);
    return;
  }
  // A pipe, a device or a file of /proc that says 0 is copied first: it cannot be read twice,
  // and an input that does not pay is then stored from the copy.
  Temporary copy;
  file_io::Handle source = input;
  unsigned long long length = 0;
  bool failed = false;
  if (path == "-" || !file_io::RegularFileRemaining(input, length) || length == 0) {
    if (!copy.Open() || !CopyAll(input, copy.handle, length, failed)) {
      entry.problem = "no room for its copy: " + file_io::LastError();
      file_io::Close(input);
      return;
    }
    if (failed) entry.problem = file_io::LastError();
    file_io::Close(input);
    source = file_io::OpenForReading(copy.readPath);
  }
  Temporary packed;
  compression::Outcome outcome;
  if (source == file_io::kNoFile || !packed.Open()) {
    outcome.error = file_io::LastError();
  } else {
    outcome = compression::Compress(build.compress, source, packed.handle, length);
    if (outcome.readFailed && entry.problem.empty()) entry.problem = file_io::LastError();
  }
  if (source != file_io::kNoFile) file_io::Close(source);
  entry.stored.original = outcome.error.empty() ? outcome.read : length;
  if (!outcome.error.empty()) {
    // Stored as it is rather than left out; the reason is told.
    entry.problem = "not compressed (" + outcome.error + "): stored as it is";
  } else if (compression::Pays(outcome.read, outcome.written, build.compress.threshold)) {
    entry.stored.method = build.compress.method;
    entry.stored.readPath = packed.readPath;
    entry.kept.handle = packed.Release();
    return;
  }
  if (copy.handle != file_io::kNoFile) {
    entry.stored.readPath = copy.readPath;
    entry.kept.handle = copy.Release();
  }
}

void StoredInputs::StoreForWeb(const BuildOptions& build, const std::string& path,
                               file_io::FileId output, Entry& entry) {
  const file_io::Handle input = file_io::OpenForReading(path);
  if (input == file_io::kNoFile) return;  // the job reports it when it opens it
  if (output.Known() && file_io::Identity(input) == output) {
    file_io::Close(input);
    return;
  }
  if (build.web.fileTimes && !file_io::ModifiedTime(input, entry.stored.modified)) {
    entry.stored.modified = StoredInput::kNoTime;
  }
  web::ContentTag tag;
  unsigned long long length = 0;
  bool failed = false;
  // The bytes, their ETag and their gzip variant all come from one reading of the file, into a
  // temporary: a file written to while the build runs cannot get a tag of other bytes than
  // those embedded. The variant, where it pays, follows the bytes there, as the array holds them.
  Temporary snapshot;
  if (!snapshot.Open() || !CopyAll(input, snapshot.handle, length, failed, &tag)) {
    entry.problem = "no room for its copy: " + file_io::LastError();
    file_io::Close(input);
    return;
  }
  if (failed) entry.problem = file_io::LastError();
  file_io::Close(input);
  entry.stored.etag = tag.Quoted();
  entry.stored.readPath = snapshot.readPath;
  if (!build.Compressing()) {
    entry.kept.handle = snapshot.Release();
    return;
  }
  Temporary packed;
  compression::Outcome outcome;
  const file_io::Handle source = file_io::OpenForReading(snapshot.readPath);
  if (source == file_io::kNoFile || !packed.Open()) {
    outcome.error = file_io::LastError();
  } else {
    outcome = compression::Compress(build.compress, source, packed.handle, length);
  }
  if (source != file_io::kNoFile) file_io::Close(source);
  if (!outcome.error.empty()) {
    entry.problem = "no gzip variant (" + outcome.error + "): served as it is";
  } else if (compression::Pays(length, outcome.written, build.compress.threshold)) {
    web::ContentTag gzipTag;
    unsigned long long copied = 0;
    bool readFailed = false;
    const file_io::Handle variant = file_io::OpenForReading(packed.readPath);
    // With --nul the file's bytes stay a C string: its 0 byte comes before the variant.
    const bool separated = !build.terminator || file_io::WriteFull(snapshot.handle, "", 1);
    if (variant != file_io::kNoFile && separated &&
        CopyAll(variant, snapshot.handle, copied, readFailed, &gzipTag) && !readFailed &&
        copied == outcome.written) {
      entry.stored.method = build.compress.method;
      entry.stored.original = length;
      entry.stored.gzipEtag = gzipTag.Quoted();
    } else {
      // Part of a variant may follow the bytes now: the file itself is read instead.
      entry.problem = "no gzip variant (" + file_io::LastError() + "): served as it is";
      entry.stored.readPath.clear();
    }
    if (variant != file_io::kNoFile) file_io::Close(variant);
  }
  if (!entry.stored.readPath.empty()) entry.kept.handle = snapshot.Release();
}

void StoredInputs::Prepare(BuildOptions& build, const std::vector<std::string>& inputs,
                           file_io::FileId output, std::vector<EntryProblem>& problems) {
  std::vector<Entry> entries(inputs.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < inputs.size(); i = next++) {
      if (build.web.enabled) {
        StoreForWeb(build, inputs[i], output, entries[i]);
      } else {
        StoreOne(build, inputs[i], output, entries[i]);
      }
    }
  };
  // One worker per core: each holds a library's state and two blocks, whatever the sizes.
  const size_t workers =
      std::min<size_t>(inputs.size(), std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < workers; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: fewer workers do the same job
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();

  build.stored.clear();
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry& entry = entries[i];
    if (!entry.problem.empty()) {
      problems.push_back({i, inputs[i], EntryProblem::Kind::CutShort, entry.problem});
    }
    if (entry.kept.handle != file_io::kNoFile) m_temporaries.push_back(entry.kept.Release());
    build.stored.push_back(std::move(entry.stored));
  }
}
