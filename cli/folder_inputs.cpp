// -r, --index, --root and --depfile: the inputs found in folders, their keys and names.
#include <algorithm>
#include <filesystem>
#include <map>

#include "cli/options.h"
#include "conversion/files/utf8_path.h"
#include "conversion/index/folder_walk.h"
#include "conversion/index/index_source.h"

namespace {

// A file found in a folder is named after the folder's own name and its path beneath it, so
// that files of one name in different folders keep apart: assets/img/a.png, a_png without -r,
// gives assets_img_a_png.
std::string NameSource(const std::string& folder, const std::string& beneath) {
  std::string trimmed = folder;
#ifdef _WIN32
  // assets\ and assets/ are the folder assets there, as the walk takes them.
  while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/'))
    trimmed.pop_back();
#endif
  const std::string own = ToUtf8(FromUtf8(trimmed).lexically_normal().filename());
  std::string source = own.empty() || own == "." || own == ".." ? beneath : own + "/" + beneath;
  std::replace(source.begin(), source.end(), '/', '_');
  std::replace(source.begin(), source.end(), '\\', '_');
  return source;
}

}  // namespace

std::string ExpandFolders(CommandLine& line) {
  const bool indexed = !line.indexName.empty();
  if (indexed && line.headerPath.empty()) {
    return "--index needs --header: the index is declared there";
  }
  if (!line.rootPath.empty() && !indexed) return "--root sets where the keys of --index start";
  if (!line.depfilePath.empty() && line.settings.outputPath == "-") {
    return "--depfile names the output's inputs for a build, which needs -o FILE";
  }
  if (line.recursive) {
    std::vector<std::string> inputs;
    for (const std::string& input : line.inputs) {
      if (!folder_walk::IsFolder(input)) {
        inputs.push_back(input);
        line.nameSources.push_back(input);
        continue;
      }
      folder_walk::Found found = folder_walk::Walk(input);
      for (size_t i = 0; i < found.files.size(); ++i) {
        inputs.push_back(found.files[i]);
        line.nameSources.push_back(NameSource(input, found.beneath[i]));
      }
      line.folders.insert(line.folders.end(), found.folders.begin(), found.folders.end());
      line.skipped.insert(line.skipped.end(), found.skipped.begin(), found.skipped.end());
    }
    line.inputs = std::move(inputs);
    // A folder of nothing but skipped entries still makes an output (and an index) of nothing.
    if (line.inputs.empty() && line.skipped.empty()) return "no files in the folders given";
  }
  if (indexed) {
    // With an index every array is named after its key, which is unique, so that names follow
    // one rule whether files come from folders, globs or the command line.
    line.nameSources.resize(line.inputs.size());
    std::vector<std::string>& keys = line.settings.build.indexKeys;
    std::map<std::string, std::string> owners;
    for (const std::string& input : line.inputs) {
      std::string key, error;
      if (!index_source::Key(input, line.rootPath, key, error)) return error;
      if (const auto [owner, fresh] = owners.emplace(key, input); !fresh) {
        return "'" + owner->second + "' and '" + input + "' both give the key '" + key + "'";
      }
      std::string& source = line.nameSources[keys.size()];
      source = key;
      std::replace(source.begin(), source.end(), '/', '_');
      std::replace(source.begin(), source.end(), '\\', '_');
      keys.push_back(std::move(key));
    }
    line.settings.build.indexName = line.indexName;
  }
  return {};
}

std::string CheckIndexNames(CommandLine& line) {
  if (line.indexName.empty()) return {};
  if (!IsIdentifier(line.indexName)) {
    return "invalid index name '" + line.indexName +
           "': expected a C identifier (letters, digits, _; no digit first)";
  }
  const std::vector<std::string>& names = line.settings.build.names;
  for (const std::string& symbol : index_source::Symbols(line.indexName)) {
    if (const std::string_view hazard = NameHazard(symbol); !hazard.empty()) {
      return "--index " + line.indexName + " gives the name '" + symbol + "', " +
             std::string(hazard);
    }
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == symbol || names[i] + "_size" == symbol) {
        return "'" + line.inputs[i] + "' gives the name '" + names[i] +
               "', which the index also uses: choose another --index or --prefix";
      }
    }
  }
  return {};
}

bool WriteDepfile(const CommandLine& line, std::string& error) {
  std::string text;
  return index_source::Depfile(line.settings.outputPath, line.inputs, line.folders, text, error) &&
         WriteWholeFile(line.depfilePath, text, error);
}
