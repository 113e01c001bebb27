/*
 * Checks the --web options once every argument is read, and loads what they name into the build's
 * web settings. ReadWebOptions refuses --mime-types or --mtime without --web, and --web without an
 * index or with a method other than none or gzip. Only after those checks does it take
 * SOURCE_DATE_EPOCH and read the --mime-types file whole, capped at 16 MiB, recording that path
 * among the files the output is made from. Every step answers with a message, empty when it
 * passes.
 */
#include "cli/web_options.h"

#include <cstdlib>

#include "conversion/files/file_io.h"
#include "conversion/web/http_date.h"
#include "conversion/web/media_types.h"

namespace {

// A mime.types of the system's size is some tens of KiB: a file far larger is not one.
constexpr size_t kLargestMediaTypes = 16 * 1024 * 1024;

// Success is an empty `error` at the end, so the caller passes an empty one; a read error keeps
// the system's words over the size message.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
  const file_io::Handle file = file_io::OpenForReading(path);
  if (file == file_io::kNoFile) {
    error = file_io::LastError();
    return false;
  }
  unsigned char block[64 * 1024];
  bool failed = false;
  // Starting `got` at a full block makes the first read happen; the loop ends at the first block
  // shorter than 64 KiB.
  for (size_t got = sizeof block; got == sizeof block && !failed;) {
    got = file_io::ReadFull(file, block, sizeof block, failed);
    text.append(reinterpret_cast<const char*>(block), got);
    // The cap is checked after appending, so `text` may end up to a block past 16 MiB before the
    // break.
    if (text.size() > kLargestMediaTypes) break;
  }
  if (failed) error = file_io::LastError();
  file_io::Close(file);
  if (!failed && text.size() > kLargestMediaTypes) error = "larger than 16 MiB";
  return error.empty();
}

// The reproducible builds' convention: a decimal count of seconds since 1970, in UTC.
std::string ReadSourceDateEpoch(long long& seconds) {
  const char* value = std::getenv("SOURCE_DATE_EPOCH");
  if (value == nullptr || *value == '\0') return {};
  const std::string text(value);
  long long parsed = 0;
  // Twelve digits keep `parsed` below 10^12, so it cannot overflow; a sign, space or "1e9" fails
  // the digit test.
  bool valid = text.size() <= 12;
  for (const char c : text) {
    valid = valid && c >= '0' && c <= '9';
    if (valid) parsed = parsed * 10 + (c - '0');
  }
  if (!valid || parsed > web::kLastHttpSecond) {
    return "SOURCE_DATE_EPOCH '" + text +
           "' is not a whole number of seconds since 1970 (up to 253402300799, 9999-12-31)";
  }
  seconds = parsed;
  return {};
}

}  // namespace

std::string ReadWebOptions(CommandLine& line, const std::string& mediaTypesPath) {
  WebOptions& web = line.settings.build.web;
  if (!web.enabled) {
    if (!mediaTypesPath.empty()) return "--mime-types applies to --web";
    if (web.fileTimes) return "--mtime applies to --web";
    return {};
  }
  if (line.indexName.empty()) {
    return "--web needs --index (with -r for a folder): a server finds its answers by path";
  }
  const Compression method = line.settings.build.compress.method;
  if (method != Compression::Stored && method != Compression::Gzip) {
    return "--web keeps gzip variants only (--compress gzip), the coding every browser takes";
  }
  // The variable is read only with --web; unset or empty, it leaves sourceDateEpoch at its -1
  // default.
  if (std::string error = ReadSourceDateEpoch(web.sourceDateEpoch); !error.empty()) return error;
  if (!mediaTypesPath.empty()) {
    std::string text, error;
    if (!ReadWholeFile(mediaTypesPath, text, error) ||
        !web::ReadMediaTypes(text, web.mediaTypes, error)) {
      return "--mime-types '" + mediaTypesPath + "': " + error;
    }
    // The output is made from it too: a change to it remakes the output.
    line.alsoReads.push_back(mediaTypesPath);
  }
  return {};
}
