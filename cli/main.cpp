// quorvel: the conversion core on the command line, for builds and for systems without the
// Windows program.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/process_guard.h"
#include "conversion/conversion.h"
#include "conversion/output_sink.h"

namespace {

constexpr int kExitConverted = 0;
constexpr int kExitIncomplete = 1;
constexpr int kExitUsage = 2;

void Report(const std::string& name, const std::string& reason) {
  std::fprintf(stderr, "quorvel: %s: %s\n", name.c_str(), reason.c_str());
}

int Run(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case CommandLine::Action::Help:
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? kExitConverted : kExitIncomplete;
    case CommandLine::Action::Version:
      std::puts("quorvel " QUORVEL_VERSION);
      return std::fflush(stdout) == 0 ? kExitConverted : kExitIncomplete;
    case CommandLine::Action::UsageError:
      std::fprintf(stderr, "quorvel: %s\nTry 'quorvel --help' for more information.\n",
                   line.error.c_str());
      return kExitUsage;
    case CommandLine::Action::Convert:
      break;
  }
  for (const std::string& warning : line.warnings) {
    std::fprintf(stderr, "quorvel: warning: %s\n", warning.c_str());
  }
  for (const std::string& skipped : line.skipped)
    std::fprintf(stderr, "quorvel: %s\n", skipped.c_str());

  // A header that could not be put in place after the output would leave the two at odds.
  std::string error;
  if (!line.headerPath.empty() && !CanPlaceFile(line.headerPath, error)) {
    Report(line.headerPath, error);
    return kExitIncomplete;
  }
  if (!line.depfilePath.empty() && !CanPlaceFile(line.depfilePath, error)) {
    Report(line.depfilePath, error);
    return kExitIncomplete;
  }

  const bool toStandardOutput = line.settings.outputPath == "-";
  ConversionResult result;
  if (toStandardOutput) {
    DescriptorSink sink(file_io::StandardOutput());
    result = ConvertFilesTo(sink, line.settings, line.inputs);
  } else {
    result = ConvertFiles(line.settings, line.inputs);
  }

  for (const EntryProblem& problem : result.problems) {
    Report(problem.path, problem.kind == EntryProblem::Kind::Skipped
                             ? problem.reason + " (skipped)"
                             : problem.reason + " (cut short: the output holds what was read)");
  }
  if (result.status == ConversionResult::Status::OutputFailed) {
    Report(toStandardOutput ? "standard output" : line.settings.outputPath, result.outputError);
  }
  // The declarations describe what the output holds, so they follow it; a failed output leaves
  // the previous header as it was.
  bool headerWritten = true;
  if (!line.headerPath.empty() && result.status == ConversionResult::Status::Written) {
    std::string error;
    headerWritten =
        WriteWholeFile(line.headerPath,
                       DeclarationHeader(line.settings.build, result.arrays, line.headerPath) +
                           IndexDeclarations(line),
                       error);
    if (!headerWritten) Report(line.headerPath, error);
  }
  bool depfileWritten = true;
  if (!line.depfilePath.empty() && headerWritten &&
      result.status == ConversionResult::Status::Written) {
    depfileWritten = WriteDepfile(line, error);
    if (!depfileWritten) Report(line.depfilePath, error);
  }
  return result.Complete() && depfileWritten && line.skipped.empty() ? kExitConverted
                                                                     : kExitIncomplete;
}

}  // namespace

int main(int argc, char** argv) {
  PrepareProcess();
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    // Whatever was being written has been removed on the way out.
    std::fprintf(stderr, "quorvel: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "quorvel: unexpected error\n");
  }
  return kExitIncomplete;
}
