// The files beneath a folder, for `-r`: every regular file, hidden ones too, in byte-wise order
// of their paths; whatever is left out is said.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace folder_walk {

struct Found {
  std::vector<std::string> files;    // the folder's path as given, '/', the path beneath it
  std::vector<std::string> beneath;  // the same files' paths beneath the folder, '/'-separated
  std::vector<std::string> folders;  // the folder and every folder walked, for a depfile
  std::vector<std::string> skipped;  // "PATH: reason (skipped)", one per entry left out
};

// Symbolic links are followed, to files and to folders; a link back to a folder being walked
// (a loop), a link to nothing, special files (pipes, sockets, devices) and folders that cannot
// be listed are skipped and told. Files that cannot be read are left to the conversion, which
// tells them when it opens them.
// On Windows the folders are listed by the system's own calls, through \\?\ where a path is
// long or a name is one the system would take otherwise (CON, "trail."), so that every path
// length and name is walked.
// `take`, when given, is asked about each entry by its path as found and its path beneath the
// folder: a file (or whatever is not a folder) it refuses is left out without a word, and so is
// a folder it refuses, which is not walked.
using Take = std::function<bool(const std::string& path, const std::string& beneath, bool folder)>;
Found Walk(const std::string& folder, const Take& take = nullptr);

// Whether `path` is a folder to walk, links followed ("-" is standard input).
bool IsFolder(const std::string& path);

}  // namespace folder_walk
