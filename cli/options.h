// The command line of quorvel, read into settings before anything is touched.
#pragma once

#include <string>
#include <vector>

#include "conversion/conversion.h"

struct CommandLine {
  enum class Action { Convert, Help, Version, UsageError };
  Action action = Action::Convert;
  ConversionSettings settings;
  std::vector<std::string> inputs;
  std::string error;                  // with UsageError: what was wrong
  std::string headerPath;             // --header: where the declarations go
  std::vector<std::string> warnings;  // names that may not compile, in the classic mode
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

extern const char kUsage[];
