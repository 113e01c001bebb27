// The command line's words split into options and FILEs by the system's getopt_long (glibc, and
// mingw-w64 for quorvel.exe): bundled short options, --opt=value, unambiguous abbreviations and
// `--` behave as in every other tool. What the values mean is checked by the caller.
#pragma once

#include <string>
#include <vector>

namespace options {

// Every option, by the value getopt_long returns for it: short ones by their letter.
enum Id : int {
  kOutput = 'o',
  kBytesPerLine = 'n',
  kHelp = 'h',
  kRecursive = 'r',
  kVersion = 256,
  kNoComments,
  kType,
  kSize,
  kName,
  kPrefix,
  kStatic,
  kAlign,
  kNul,
  kHeader,
  kForm,
  kTarget,
  kVisibility,
  kIndex,
  kIndexSource,
  kRoot,
  kDepfile,
  kCompress,
  kLevel,
  kThreshold,
  kExclude,
  kInclude,
  kWeb,
  kMimeTypes,
  kMtime,
};

struct Given {
  Id id;
  std::string value;  // empty for an option without one
};

struct Read {
  std::vector<Given> options;  // in the order given
  std::vector<std::string> inputs;
  std::string error;  // a usage error, in getopt's words; nothing else is set then
};

// Stops at the first word that is wrong, or at --help or --version (which end the reading as
// they are met, as in the GNU tools).
Read ReadArguments(const std::vector<std::string>& arguments);

// The long spelling of an option, "--output".
std::string LongName(Id id);

}  // namespace options
