// quorvel: the conversion core on the command line, for builds and for systems without the
// Windows program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "cli/options.h"
#include "cli/process_guard.h"
#include "cli/shown_names.h"
#include "cli/system_text.h"
#include "conversion/conversion.h"
#include "conversion/files/output_sink.h"
#include "conversion/index/index_source.h"

namespace {

constexpr int kExitConverted = 0;
constexpr int kExitIncomplete = 1;
constexpr int kExitUsage = 2;

// The reason may quote a name too (a depfile's refusal does).
void Report(const std::string& name, const std::string& reason) {
  WriteError("quorvel: " + Shown(name) + ": " + EscapedInQuotes(reason) + "\n");
}

// Each distinct message once, in the order first met, with how many times it came: one input
// given many times is one problem, not a line per copy.
std::vector<std::pair<std::string, size_t>> Counted(const std::vector<std::string>& messages) {
  std::vector<std::pair<std::string, size_t>> counted;
  std::map<std::string, size_t> places;
  for (const std::string& message : messages) {
    const auto [place, fresh] = places.emplace(message, counted.size());
    if (fresh) counted.emplace_back(message, 0);
    ++counted[place->second].second;
  }
  return counted;
}

// "(skipped)" becomes "(skipped, given 3 times)".
std::string WithCount(const std::string& text, size_t count, const char* verb) {
  if (count == 1) return text;
  return text.substr(0, text.size() - 1) + ", " + verb + " " + std::to_string(count) + " times)";
}

int Run(int argc, char** argv) {
  std::vector<std::string> arguments;
  if (std::string error; !ProgramArguments(argc, argv, arguments, error)) {
    WriteError("quorvel: " + EscapedInQuotes(error) + "\n");
    return kExitUsage;
  }
  const CommandLine line = ParseCommandLine(arguments);
  switch (line.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
      // A text longer than stdio's buffer is written by fputs itself, whose failure fflush, with
      // nothing left to write, would not repeat.
      if (std::fputs(
              line.action == CommandLine::Action::Help ? kUsage : "quorvel " QUORVEL_VERSION "\n",
              stdout) != EOF &&
          std::fflush(stdout) == 0) {
        return kExitConverted;
      }
      Report("standard output", std::strerror(errno));
      return kExitIncomplete;
    case CommandLine::Action::UsageError:
      WriteError("quorvel: " + line.error + "\nTry 'quorvel --help' for more information.\n");
      return kExitUsage;
    case CommandLine::Action::Convert:
      break;
  }
  for (const std::string& warning : line.warnings) {
    WriteError("quorvel: warning: " + warning + "\n");
  }
  // "PATH: reason (skipped)": the reasons, the system's or the walk's, hold no ": ".
  for (const auto& [skipped, count] : Counted(line.skipped)) {
    const size_t reason = skipped.rfind(": ");
    WriteError("quorvel: " + Shown(skipped.substr(0, reason)) +
               WithCount(skipped.substr(reason), count, "found") + "\n");
  }

  // A header that cannot be placed is told before anything is written.
  std::string error;
  if (!line.headerPath.empty() && !CanPlaceFile(line.headerPath, error)) {
    Report(line.headerPath, error);
    return kExitIncomplete;
  }
  for (const std::string* path : {&line.settings.build.indexSourcePath, &line.depfilePath}) {
    if (!path->empty() && !CanPlaceFile(*path, error)) {
      Report(*path, error);
      return kExitIncomplete;
    }
  }

  const bool toStandardOutput = line.settings.outputPath == "-";
  ConversionResult result;
  if (toStandardOutput) {
    DescriptorSink sink(file_io::StandardOutput());
    result = ConvertFilesTo(sink, line.settings, line.inputs);
    // What went out cannot be taken back: the header follows it when it is complete.
    if (!line.headerPath.empty() && result.status == ConversionResult::Status::Written &&
        !WriteWholeFile(line.headerPath,
                        DeclarationHeader(line.settings.build, result.arrays, line.headerPath),
                        result.outputError)) {
      result.status = ConversionResult::Status::OutputFailed;
      result.failedPath = line.headerPath;
    }
    const std::string& indexSource = line.settings.build.indexSourcePath;
    if (!indexSource.empty() && result.status == ConversionResult::Status::Written &&
        !WriteWholeFile(indexSource, index_source::Source(line.settings.build, result.arrays),
                        result.outputError)) {
      result.status = ConversionResult::Status::OutputFailed;
      result.failedPath = indexSource;
    }
  } else {
    std::vector<CompanionText> companions;
    if (!line.depfilePath.empty()) companions.push_back({line.depfilePath, line.depfileText});
    result = ConvertFiles(line.settings, line.inputs, line.headerPath, companions);
  }

  // A path given twice and failing twice alike is one problem; failing differently, two. The
  // path and its message are kept apart by a NUL, which no path holds.
  std::vector<std::string> problems;
  for (const EntryProblem& problem : result.problems) {
    problems.push_back(problem.path + '\0' + problem.reason +
                       (problem.kind == EntryProblem::Kind::Skipped
                            ? " (skipped)"
                            : " (cut short: the output holds what was read)"));
  }
  for (const auto& [problem, count] : Counted(problems)) {
    const size_t end = problem.find('\0');
    Report(problem.substr(0, end), WithCount(problem.substr(end + 1), count, "given"));
  }
  const std::string outputName = toStandardOutput ? "standard output" : line.settings.outputPath;
  if (result.status == ConversionResult::Status::OutputFailed) {
    Report(!result.failedPath.empty() ? result.failedPath : outputName, result.outputError);
  } else if (result.status == ConversionResult::Status::NothingRead) {
    Report(outputName, "not written: no FILE could be read");
  }
  return result.Complete() && line.skipped.empty() ? kExitConverted : kExitIncomplete;
}

}  // namespace

int main(int argc, char** argv) {
  PrepareProcess();
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Not the output's fault, whichever file was being written; that file is left as it was.
    WriteError("quorvel: out of memory\n");
  } catch (const std::exception& e) {
    // Whatever was being written has been removed on the way out.
    WriteError(std::string("quorvel: ") + e.what() + "\n");
  } catch (...) {
    WriteError("quorvel: unexpected error\n");
  }
  return kExitIncomplete;
}
