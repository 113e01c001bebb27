// -r, --index, --root and --depfile: the inputs found in folders, their keys and names.
#include <algorithm>
#include <filesystem>
#include <map>

#include "cli/options.h"
#include "cli/shown_names.h"
#include "conversion/files/file_io.h"
#include "conversion/files/utf8_path.h"
#include "conversion/index/folder_walk.h"
#include "conversion/index/index_names.h"
#include "conversion/index/index_source.h"

namespace {

// A file found in a folder is named after the folder's own name and its path beneath it, so
// that files of one name in different folders keep apart: assets/img/a.png, a_png without -r,
// gives assets_img_a_png. The folder's name is the same however many separators end it: the
// shell's completion adds one, and site/ must name arrays as site does.
std::string NameSource(const std::string& folder, const std::string& beneath) {
  std::filesystem::path normal = FromUtf8(folder).lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  const std::string own = ToUtf8(normal.filename());
  std::string source = own.empty() || own == "." || own == ".." ? beneath : own + "/" + beneath;
  std::replace(source.begin(), source.end(), '/', '_');
  std::replace(source.begin(), source.end(), '\\', '_');
  return source;
}

// The files this run writes that exist already: a folder walked may hold them (an output
// beside its sources), and they are never its inputs, whatever the spelling or links.
std::vector<file_io::FileId> OwnOutputs(const CommandLine& line) {
  std::vector<file_io::FileId> outputs;
  for (const std::string* path : {&line.settings.outputPath, &line.headerPath,
                                  &line.settings.build.indexSourcePath, &line.depfilePath}) {
    if (path->empty() || *path == "-") continue;
    if (const file_io::FileId identity = file_io::PathIdentity(*path); identity.Known()) {
      outputs.push_back(identity);
    }
  }
  return outputs;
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
  if (!line.filter.Empty() && !line.recursive) {
    return "--exclude and --include choose among the files that -r finds in folders: give -r";
  }
  if (line.recursive) {
    const std::vector<file_io::FileId> outputs = OwnOutputs(line);
    const auto isOutput = [&outputs](const std::string& path) {
      return !outputs.empty() && std::find(outputs.begin(), outputs.end(),
                                           file_io::PathIdentity(path)) != outputs.end();
    };
    std::vector<std::string> inputs;
    for (const std::string& input : line.inputs) {
      if (!folder_walk::IsFolder(input)) {
        inputs.push_back(input);
        line.nameSources.push_back(input);
        continue;
      }
      // Patterns match the key where there is an index, as a program finds the file by it, and
      // else the path beneath the folder.
      folder_walk::Take take;
      if (!line.filter.Empty()) {
        take = [&line, indexed](const std::string& path, const std::string& beneath, bool folder) {
          std::string matched = beneath;
          std::string error;
          if (indexed && !index_source::Key(path, line.rootPath, matched, error)) {
            matched = beneath;  // outside the root: refused once the keys are worked out
          }
          return folder ? line.filter.KeepsFolder(matched) : line.filter.KeepsFile(matched);
        };
      }
      folder_walk::Found found = folder_walk::Walk(input, take);
      for (size_t i = 0; i < found.files.size(); ++i) {
        if (isOutput(found.files[i])) {
          line.warnings.push_back(Shown(found.files[i]) +
                                  ": written by this run, so not read (left out)");
          continue;
        }
        inputs.push_back(found.files[i]);
        line.nameSources.push_back(NameSource(input, found.beneath[i]));
      }
      line.folders.insert(line.folders.end(), found.folders.begin(), found.folders.end());
      line.skipped.insert(line.skipped.end(), found.skipped.begin(), found.skipped.end());
    }
    line.inputs = std::move(inputs);
    // A pattern that matched nothing at all is most likely mistyped; what the patterns left out
    // is what was asked for, and is not told file by file.
    for (const path_glob::Filter::Given& unused : line.filter.Unused()) {
      line.warnings.push_back(
          EscapedInQuotes(std::string(unused.exclusion ? "--exclude" : "--include") + " '" +
                          unused.text + "' matches nothing in the folders walked"));
    }
    // An empty folder of optional files is normal where an index finds them: its index has no
    // entries. Without one there would be nothing to declare or compile.
    if (line.inputs.empty()) {
      const std::string none =
          line.filter.Empty() ? "no files in the folders given"
                              : "no files in the folders given that --exclude and --include keep";
      if (!indexed && line.skipped.empty()) return none;
      if (indexed) line.warnings.push_back(none + ": the index is empty");
    }
  }
  if (indexed) {
    std::vector<std::string>& keys = line.settings.build.indexKeys;
    std::map<std::string, std::string> owners;
    for (const std::string& input : line.inputs) {
      std::string key, error;
      if (!index_source::Key(input, line.rootPath, key, error)) return error;
      if (const auto [owner, fresh] = owners.emplace(key, input); !fresh) {
        return "'" + owner->second + "' and '" + input + "' both give the key '" + key + "'";
      }
      keys.push_back(std::move(key));
    }
    line.settings.build.indexName = line.indexName;
  }
  // Before anything is written: a path the depfile cannot hold stops the run, rather than
  // leaving an output that no build would remake.
  std::string error;
  std::vector<std::string> madeFrom = line.inputs;
  madeFrom.insert(madeFrom.end(), line.alsoReads.begin(), line.alsoReads.end());
  if (!line.depfilePath.empty() && !index_source::Depfile(line.settings.outputPath, madeFrom,
                                                          line.folders, line.depfileText, error)) {
    return error;
  }
  return {};
}

std::vector<std::string> IndexedNames(const CommandLine& line, const std::string& prefix) {
  // With an index every array is named after its key, so that names follow one rule whether
  // files come from folders, globs or the command line; the program finds them by path, so the
  // names are made to fit rather than refused.
  return index_names::Names(line.settings.build.indexKeys, prefix, line.settings.build.sizeSymbols,
                            index_source::Symbols(line.indexName, line.settings.build.web.enabled));
}

std::string CheckIndexNames(CommandLine& line) {
  if (line.indexName.empty()) return {};
  if (!IsIdentifier(line.indexName)) {
    return "invalid index name '" + line.indexName +
           "': expected a C identifier (letters, digits, _; no digit first)";
  }
  const std::vector<std::string>& names = line.settings.build.names;
  for (const std::string& symbol :
       index_source::Symbols(line.indexName, line.settings.build.web.enabled)) {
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
