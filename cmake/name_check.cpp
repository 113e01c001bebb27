// quorvel's own rule for names, for quorvel_embed() at configure time when quorvel is built in
// the same tree and cannot run yet: built from the rule's own source, so that the two agree.
//   name_check [--named] (FILE NAME)...
// Prints each problem in quorvel_embed()'s terms and exits with 2, or prints nothing.
#include <cstdio>
#include <string>
#include <vector>

#include "conversion/conversion.h"

int main(int argc, char** argv) {
  const bool named = argc > 1 && std::string(argv[1]) == "--named";
  std::vector<std::string> files;
  std::vector<std::string> names;
  for (int i = named ? 2 : 1; i + 1 < argc; i += 2) {
    files.emplace_back(argv[i]);
    names.emplace_back(argv[i + 1]);
  }
  std::vector<std::string> problems = NameProblems(files, names, true);
  if (problems.empty()) return 0;
  for (std::string& problem : problems) {
    // A name given with NAMES is not the file's own.
    for (const std::string& file : files) {
      const std::string derived = "'" + file + "' gives the name";
      if (named && problem.rfind(derived, 0) == 0) {
        problem.replace(0, derived.size(), "NAMES gives the name");
      }
    }
    std::printf("%s\n", problem.c_str());
  }
  std::printf("choose other names with NAMES or PREFIX\n");
  return 2;
}
