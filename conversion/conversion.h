// Turns binary files into C source: one `const char` array of hex literals per readable input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class OutputSink;

struct ConversionSettings {
  std::string outputPath = "hex.cpp";  // relative names resolve against the current directory
  int32_t bytesPerLine = 16;           // clamped to kMinBytesPerLine..kMaxBytesPerLine
  bool addComments = true;             // path comment on each header, printable view on each line
};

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

struct ConversionResult {
  enum class Status {
    NothingToDo,   // the input list was empty: the output was not touched
    Written,       // the output holds every entry that could be read
    OutputFailed,  // the output could not be written; a previous file of that name is intact
  };
  Status status = Status::NothingToDo;
  std::string outputError;  // with OutputFailed: the system's reason
  std::vector<EntryProblem> problems;

  bool Complete() const { return status != Status::OutputFailed && problems.empty(); }
};

// The array name for a path: its last component (after the last '/' or '\'), with every byte
// that a C identifier cannot hold there turned into '_'. Byte-wise, "C" locale; may be empty.
std::string MakeIdentifier(std::string_view path);

// Writes every readable input, in order, to settings.outputPath. A regular (or new) output file
// is written beside its final name and put in place only when complete; anything else
// (a device, a pipe, a path naming an open descriptor such as /dev/stdout) is written through.
ConversionResult ConvertFiles(const ConversionSettings& settings,
                              const std::vector<std::string>& inputs);

// Removes the temporary of a file output being written, if it has a name. Async-signal-safe:
// for a handler of a signal that ends the program, which then ends it as the signal would.
void RemoveUnfinishedOutput();

// The same job into a sink the caller owns, e.g. standard output. Does nothing for an empty list.
ConversionResult ConvertFilesTo(OutputSink& sink, const ConversionSettings& settings,
                                const std::vector<std::string>& inputs);
