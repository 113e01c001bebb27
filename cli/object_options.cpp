#include "cli/object_options.h"

#include <filesystem>

#include "conversion/object/targets.h"

std::string ReadTarget(std::string_view name, BuildOptions& build) {
  if (FindTarget(name) == nullptr) {
    return "unknown target '" + std::string(name) + "': expected one of " + KnownTargets();
  }
  build.target = std::string(name);
  return {};
}

std::string ObjectDefaults(CommandLine& line, bool outputGiven) {
  BuildOptions& build = line.settings.build;
  if (build.form != OutputForm::Object) {
    return build.target.empty() ? std::string() : "--target is for --form object";
  }
  const ObjectTarget* target = build.target.empty() ? HostTarget() : FindTarget(build.target);
  if (target == nullptr) return "this machine is no known target: give --target " + KnownTargets();
  if (!outputGiven) {
    line.settings.outputPath = target->format == ObjectFormat::Coff ? "hex.obj" : "hex.o";
  }
  // A --static object's names are seen by no other file: there is nothing to declare. A device
  // or pipe (-o /dev/null) has no name to put a header beside.
  std::error_code error;
  const std::filesystem::file_status output =
      std::filesystem::status(line.settings.outputPath, error);
  const bool beside = !std::filesystem::exists(output) || std::filesystem::is_regular_file(output);
  if (line.headerPath.empty() && !build.internalLinkage && line.settings.outputPath != "-" &&
      beside) {
    line.headerPath =
        std::filesystem::path(line.settings.outputPath).replace_extension(".h").string();
  }
  return {};
}
