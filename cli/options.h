// The command line of quorvel, read into settings before anything is touched.
#pragma once

#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/index/path_glob.h"

struct CommandLine {
  enum class Action { Convert, Help, Version, UsageError };
  Action action = Action::Convert;
  ConversionSettings settings;
  std::vector<std::string> inputs;
  std::string error;                  // with UsageError: what was wrong
  std::string headerPath;             // --header: where the declarations go
  std::vector<std::string> warnings;  // names that may not compile, in the classic mode

  // Folders and the index (cli/folder_inputs.cpp).
  bool recursive = false;                // -r: a FILE that is a folder gives the files beneath it
  path_glob::Filter filter;              // --exclude, --include: which files -r keeps
  std::string indexName;                 // --index
  std::string rootPath;                  // --root: where the index's keys start; empty for "."
  std::string depfilePath;               // --depfile
  bool visibilityGiven = false;          // --visibility, which only the object form takes
  std::vector<std::string> nameSources;  // per input, what its array is named after
  std::vector<std::string> folders;      // every folder walked, for the depfile
  std::vector<std::string> skipped;      // "PATH: reason (skipped)" for entries left out
  std::string depfileText;               // what --depfile holds, known before anything is written
  std::vector<std::string> alsoReads;    // files the output is made from besides the inputs
};

// Replaces every folder among the inputs by the files beneath it (with -r), finds the index's
// keys, checks what the index needs and writes the depfile's text (the output made from every
// input and folder); empty, or what makes this a usage error.
std::string ExpandFolders(CommandLine& line);

// With --index, the arrays' names: from the keys, distinct and valid whatever the paths hold.
std::vector<std::string> IndexedNames(const CommandLine& line, const std::string& prefix);

// Whether the index's own symbols clash with the arrays' or cannot compile; empty, or the error.
std::string CheckIndexNames(CommandLine& line);

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

extern const char kUsage[];
