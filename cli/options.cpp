#include "cli/options.h"

#include <string_view>

const char kUsage[] =
    "Usage: quorvel [-o FILE] [-n N] [--no-comments] FILE...\n"
    "Writes each FILE as a C array of hex literals: const char NAME[] = { 0x.., };\n"
    "\n"
    "  -o, --output FILE         output file, default hex.cpp; \"-\" writes to standard output\n"
    "  -n, --bytes-per-line N    values per line, 1..800, default 16\n"
    "      --no-comments         leave out the path and printable-character comments\n"
    "  -h, --help                show this help and exit\n"
    "      --version             show the version and exit\n"
    "\n"
    "Exit status: 0 when every FILE was converted; 1 when a FILE was skipped or cut short\n"
    "(the output still holds the others) or the output could not be written; 2 for a usage\n"
    "error, in which case no output is touched.\n";

namespace {

// Strictly decimal: "12abc", " 12" and "+3" are rejected rather than guessed at.
bool ParseBytesPerLine(std::string_view text, int32_t& value) {
  if (text.empty() || text.size() > 3) return false;
  int32_t parsed = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + (c - '0');
  }
  if (parsed < kMinBytesPerLine || parsed > kMaxBytesPerLine) return false;
  value = parsed;
  return true;
}

CommandLine UsageError(std::string message) {
  CommandLine line;
  line.action = CommandLine::Action::UsageError;
  line.error = std::move(message);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.inputs.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "-h" || argument == "--help") {
      line.action = CommandLine::Action::Help;
      return line;
    }
    if (argument == "--version") {
      line.action = CommandLine::Action::Version;
      return line;
    }
    if (argument == "--no-comments") {
      line.settings.addComments = false;
      continue;
    }

    // Options with a value: "-o FILE", "-oFILE", "--output FILE", "--output=FILE".
    std::string_view name = argument;
    std::string_view value;
    bool attached = false;
    if (argument.rfind("--", 0) == 0) {
      if (const size_t equals = argument.find('='); equals != std::string_view::npos) {
        name = argument.substr(0, equals);
        value = argument.substr(equals + 1);
        attached = true;
      }
    } else if (argument.size() > 2) {
      name = argument.substr(0, 2);
      value = argument.substr(2);
      attached = true;
    }
    const bool isOutput = name == "-o" || name == "--output";
    const bool isBytes = name == "-n" || name == "--bytes-per-line";
    if (!isOutput && !isBytes) {
      return UsageError(argument.rfind("--", 0) == 0
                            ? "unrecognized option '" + std::string(name) + "'"
                            : "invalid option -- '" + std::string(argument.substr(1, 1)) + "'");
    }
    if (!attached) {
      if (i + 1 == arguments.size()) {
        return UsageError("option '" + std::string(name) + "' requires an argument");
      }
      value = arguments[++i];
    }
    if (isOutput) {
      if (value.empty()) return UsageError("the output name is empty");
      line.settings.outputPath = std::string(value);
    } else if (!ParseBytesPerLine(value, line.settings.bytesPerLine)) {
      return UsageError("invalid bytes per line '" + std::string(value) +
                        "': expected a whole number from 1 to 800");
    }
  }
  if (line.inputs.empty()) return UsageError("no input files");
  return line;
}
