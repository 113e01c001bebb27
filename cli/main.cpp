// quorvel: the conversion core on the command line, for builds and for systems without the
// Windows program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/process_guard.h"
#include "cli/system_text.h"
#include "conversion/conversion.h"
#include "conversion/files/output_sink.h"
#include "conversion/index/index_source.h"

namespace {

constexpr int kExitConverted = 0;
constexpr int kExitIncomplete = 1;
constexpr int kExitUsage = 2;

void Report(const std::string& name, const std::string& reason) {
  WriteError("quorvel: " + name + ": " + reason + "\n");
}

int Run(int argc, char** argv) {
  std::vector<std::string> arguments;
  if (std::string error; !ProgramArguments(argc, argv, arguments, error)) {
    WriteError("quorvel: " + error + "\n");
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
  for (const std::string& skipped : line.skipped) WriteError("quorvel: " + skipped + "\n");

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

  for (const EntryProblem& problem : result.problems) {
    Report(problem.path, problem.kind == EntryProblem::Kind::Skipped
                             ? problem.reason + " (skipped)"
                             : problem.reason + " (cut short: the output holds what was read)");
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
