#include "cli/object_options.h"

#include <filesystem>

#include "conversion/files/utf8_path.h"
#include "conversion/object/targets.h"

std::string ReadTarget(std::string_view name, BuildOptions& build) {
  if (FindTarget(name) == nullptr) {
    return "unknown target '" + std::string(name) + "': expected one of " + KnownTargets();
  }
  build.target = std::string(name);
  return {};
}

std::string ReadVisibility(std::string_view value, CommandLine& line) {
  if (value != "default" && value != "hidden") {
    return "invalid visibility '" + std::string(value) + "': expected default or hidden";
  }
  line.settings.build.hiddenVisibility = value == "hidden";
  line.visibilityGiven = true;
  return {};
}

std::string ObjectDefaults(CommandLine& line, bool outputGiven) {
  BuildOptions& build = line.settings.build;
  if (!build.indexSourcePath.empty() &&
      (build.form != OutputForm::Object || line.indexName.empty())) {
    return "--index-source names where --form object writes its --index";
  }
  if (build.form != OutputForm::Object) {
    if (!build.target.empty()) return "--target is for --form object";
    // Compiled forms take their visibility from the compiler's -fvisibility.
    return line.visibilityGiven ? "--visibility is for --form object" : std::string();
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
      std::filesystem::status(FromUtf8(line.settings.outputPath), error);
  const bool beside = line.settings.outputPath != "-" && (!std::filesystem::exists(output) ||
                                                          std::filesystem::is_regular_file(output));
  const auto besideOutput = [&line](const char* extension) {
    return ToUtf8(FromUtf8(line.settings.outputPath).replace_extension(extension));
  };
  if (line.headerPath.empty() && !build.internalLinkage && beside) {
    line.headerPath = besideOutput(".h");
  }
  // The index is code, which an object of data alone cannot hold: it goes to a C source beside
  // the object, data.o giving data.index.c (not data.c, the usual source of a data.o).
  if (!line.indexName.empty() && build.indexSourcePath.empty()) {
    if (!beside) {
      return "--index with --form object writes a C source beside the object: name it with "
             "--index-source, as the output is not a file";
    }
    build.indexSourcePath = besideOutput(".index.c");
  }
  return {};
}
