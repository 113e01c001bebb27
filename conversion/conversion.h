// Turns binary files into C source: one `const char` array of hex literals per readable input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class OutputSink;

enum class OutputForm {
  Array,   // a list of hex values
  String,  // string-literal pieces, which compilers read far faster
  Object,  // a relocatable object file for BuildOptions::target: no compiler reads the data
};

enum class ElementType { Char, UnsignedChar, SignedChar, Uint8 };

// How an array's bytes are stored; the values are those the declarations give (NAME_method).
enum class Compression { Stored = 0, Gzip = 1, Zlib = 2, Deflate = 3, Zstd = 4 };

// --compress: the method, its level (0 for the method's default) and how much an input must
// shrink, in percent of its size, to be stored compressed; below that it is stored as it is.
struct CompressOptions {
  Compression method = Compression::Stored;
  int level = 0;
  int threshold = 10;
};

// An input as the job stores it when compressing: where its stored bytes are read from (empty
// for the input itself), its own size and how it is stored.
struct StoredInput {
  std::string readPath;
  unsigned long long original = 0;
  Compression method = Compression::Stored;
  // With --web: the strong ETags of the bytes as they are and of the gzip variant (empty for
  // none), and the file's time when asked for (seconds since 1970; kNoTime when unknown).
  std::string etag;
  std::string gzipEtag;
  static constexpr long long kNoTime = -1;
  long long modified = kNoTime;
};

// --web: what a server sends beside the bytes, for each entry of the index.
struct WebOptions {
  bool enabled = false;
  // Extensions (lower case, no dot) and their types, read from --mime-types: they come before
  // the built-in table.
  std::vector<std::pair<std::string, std::string>> mediaTypes;
  bool fileTimes = false;          // --mtime: Last-Modified from each file's own time
  long long sourceDateEpoch = -1;  // SOURCE_DATE_EPOCH, or -1 when not set
};

// What builds embedding files ask for. The defaults write the classic format, byte for byte.
struct BuildOptions {
  OutputForm form = OutputForm::Array;
  ElementType elementType = ElementType::Char;
  bool sizeSymbols = false;        // `const size_t NAME_size = N;` after each array
  bool internalLinkage = false;    // static
  bool terminator = false;         // one 0 byte after the data, not counted in the size
  uint32_t alignment = 0;          // a power of two; 0 leaves the compiler's choice
  std::string headerInclude;       // `#include "..."` at the top of the output; empty for none
  std::vector<std::string> names;  // one per input; empty to derive them with ArrayName
  std::string target;              // the object form's target; empty for this machine
  bool hiddenVisibility = false;   // the object form: ELF and Mach-O symbols a library keeps
  // With a name, an index of the arrays by key (one per input) follows them: see index_source.
  std::string indexName;
  std::vector<std::string> indexKeys;
  // The object form holds no code: its index goes to a C source of its own, which includes the
  // header by this spelling (index_source::Source).
  std::string indexSourcePath;
  std::string indexSourceInclude;
  // With a method, NAME_size is the input's own size and always defined (the job sets
  // sizeSymbols): it is what a reader unpacks into.
  CompressOptions compress;
  // Set by the job when compressing or with --web, one per input.
  std::vector<StoredInput> stored;
  // With --web, each array holds the file as it is, followed by its gzip variant where one is
  // kept (--compress gzip), after the file's 0 byte with `terminator`: the index tells where
  // each begins.
  WebOptions web;

  // Where input `i` (given as `path`) is read from: a temporary of its stored bytes, or itself.
  const std::string& ReadPath(size_t i, const std::string& path) const {
    return i < stored.size() && !stored[i].readPath.empty() ? stored[i].readPath : path;
  }
  bool Compressing() const { return compress.method != Compression::Stored; }
  // Whether an array's bytes are what a reader unpacks (NAME_method, quorvel_unpack): with
  // --web, the index says which part is which instead.
  bool Packed() const { return Compressing() && !web.enabled; }
  // Whether the job reads every input before writing: to compress it, or to hash it for --web.
  bool Prepared() const { return Compressing() || web.enabled; }

  // Set where an option for builds was asked for, even one leaving every value above at its
  // default (--name, --form array): an empty input then gives one 0 byte, as no compiler takes
  // an array of zero elements under -pedantic-errors.
  bool requested = false;

  // Whether the text differs from the classic format in more than the names.
  bool Any() const {
    return requested || form != OutputForm::Array || elementType != ElementType::Char ||
           sizeSymbols || internalLinkage || terminator || alignment != 0 ||
           !headerInclude.empty() || Compressing();
  }
};

struct ConversionSettings {
  std::string outputPath = "hex.cpp";  // relative names resolve against the current directory
  int32_t bytesPerLine = 16;           // clamped to kMinBytesPerLine..kMaxBytesPerLine
  bool addComments = true;             // path comment on each header, printable view on each line
  BuildOptions build;
};

constexpr uint32_t kMaxAlignment = 4096;

constexpr int32_t kMinBytesPerLine = 1;
constexpr int32_t kMaxBytesPerLine = 800;

int32_t ClampBytesPerLine(int32_t bytesPerLine);

// An input that could not be converted in full. A skipped entry wrote nothing; a cut-short
// one kept what was read before the error, then its closing line.
struct EntryProblem {
  enum class Kind { Skipped, CutShort };
  size_t index;      // position in the input list
  std::string path;  // the entry as given
  Kind kind;
  std::string reason;  // the system's words, e.g. "No such file or directory"
};

// An array as written: the header of declarations describes these.
struct WrittenArray {
  std::string name;
  unsigned long long size;  // the bytes stored (the input's unless compressed), no terminator
  // With --compress: the input's own size, and how it is stored.
  unsigned long long original = 0;
  Compression method = Compression::Stored;
};

struct ConversionResult {
  enum class Status {
    NothingToDo,   // the input list was empty, with no index: the output was not touched
    NothingRead,   // not one entry could be read: the output was not touched (see problems)
    Written,       // the output holds every entry that could be read
    OutputFailed,  // the output could not be written; a previous file of that name is intact
  };
  Status status = Status::NothingToDo;
  std::string outputError;  // with OutputFailed: the system's reason
  std::string failedPath;   // with OutputFailed: the header's path when the header failed
  std::vector<EntryProblem> problems;
  std::vector<WrittenArray> arrays;  // in order; inputs that were skipped have none

  bool Complete() const {
    return status != Status::OutputFailed && status != Status::NothingRead && problems.empty();
  }
};

// The array name for a path: its last component (after the last '/' or '\'), with every byte
// that a C identifier cannot hold there turned into '_'. Byte-wise, "C" locale; may be empty.
std::string MakeIdentifier(std::string_view path);

// The name of an array derived from its input: MakeIdentifier's, "stdin" for "-" (standard
// input), and with a prefix in front, after which a leading digit is kept.
std::string ArrayName(std::string_view path, std::string_view prefix = {});

// Why the names of these inputs cannot compile or would break the program, one message per
// problem naming the inputs: an empty name, a name NameHazard() objects to, two arrays (or size
// symbols, with `sizeSymbols`) of one name.
std::vector<std::string> NameProblems(const std::vector<std::string>& inputs,
                                      const std::vector<std::string>& names, bool sizeSymbols);

bool IsIdentifier(std::string_view text);

// Why an array may not have this name, or empty: a C or C++ keyword; a reserved identifier
// (beginning with __ or _ and a capital); a macro that gcc, clang or mingw-w64 predefine
// (linux, unix, i386, WIN32); a name <stddef.h> or <stdint.h> define (NULL, size_t, uint8_t);
// a function or object of the C or POSIX library (time, malloc, read, stdin) or of the
// program's start (main, _start).
std::string_view NameHazard(std::string_view name);

// The header of declarations for what was written: include guard, `extern "C"` for C++, one
// `extern` declaration per array (with its exact length) and size symbol; then, with an index,
// the index's own declarations.
std::string DeclarationHeader(const BuildOptions& options, const std::vector<WrittenArray>& arrays,
                              std::string_view headerPath);

// Writes `text` beside `path` and puts it in place when complete; false with `error` set.
bool WriteWholeFile(const std::string& path, std::string_view text, std::string& error);

// Whether WriteWholeFile could put a file at `path`: its folder exists and may be written. Lets a
// second output be checked before the first one replaces its previous file.
bool CanPlaceFile(const std::string& path, std::string& error);

// A file that belongs to a job's result, of a text known before the job: a depfile.
struct CompanionText {
  std::string path;
  std::string text;
};

// Writes every readable input, in order, to settings.outputPath. A regular (or new) output file
// is written beside its final name and put in place only when complete; anything else
// (a device, a pipe, a path naming an open descriptor such as /dev/stdout) is written through.
// When not one input can be read there is nothing to write: a previous file stays as it was.
// With `headerPath`, the declarations of what was written go there too (and with the object
// form's index, its source to build.indexSourcePath, and each of `companions`), and no file
// replaces its previous one until all are complete: all are written or none.
ConversionResult ConvertFiles(const ConversionSettings& settings,
                              const std::vector<std::string>& inputs,
                              const std::string& headerPath = {},
                              const std::vector<CompanionText>& companions = {});

// Whether two paths name one file, as writing to them would: links followed, and a file that does
// not exist yet known by its folder and name.
bool SameFile(const std::string& a, const std::string& b);

// Removes the temporary of a file output being written, if it has a name. Async-signal-safe:
// for a handler of a signal that ends the program, which then ends it as the signal would.
void RemoveUnfinishedOutput();

// The same job into a sink the caller owns, e.g. standard output. Does nothing for an empty list.
ConversionResult ConvertFilesTo(OutputSink& sink, const ConversionSettings& settings,
                                const std::vector<std::string>& inputs);
