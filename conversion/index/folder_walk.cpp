#include "conversion/index/folder_walk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "conversion/files/utf8_path.h"

namespace folder_walk {
namespace {

namespace fs = std::filesystem;

struct Walker {
  std::string root;  // as given, with one '/' after it (none after "" for ".")
  Found& found;
  std::vector<fs::path> ancestors;  // the folders being walked, canonical, to spot loops

  std::string Path(const std::string& beneath) const { return root + beneath; }

  void Folder(const std::string& beneath) {
    const std::string path = beneath.empty() ? (root.empty() ? "." : root) : Path(beneath);
    std::error_code error;
    fs::directory_iterator entries(FromUtf8(path), error);
    if (error) {
      found.skipped.push_back(path + ": " + error.message() + " (skipped)");
      return;
    }
    std::string listed = path;
    if (listed.size() > 1 && listed.back() == '/') listed.pop_back();
    found.folders.push_back(listed);
    std::vector<std::string> names;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
      names.push_back(ToUtf8(entries->path().filename()));
    }
    if (error) found.skipped.push_back(path + ": " + error.message() + " (partly listed)");
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) Entry(beneath + name);
  }

  void Entry(const std::string& beneath) {
    const std::string path = Path(beneath);
    std::error_code error;
    const fs::file_status status = fs::status(FromUtf8(path), error);
    if (error || !fs::exists(status)) {
      const bool link = fs::is_symlink(fs::symlink_status(FromUtf8(path), error));
      found.skipped.push_back(path + (link ? ": a symbolic link to nothing (skipped)"
                                           : ": " + error.message() + " (skipped)"));
      return;
    }
    if (fs::is_regular_file(status)) {
      found.files.push_back(path);
      found.beneath.push_back(beneath);
      return;
    }
    if (!fs::is_directory(status)) {
      found.skipped.push_back(path + ": not a regular file or folder (skipped)");
      return;
    }
    const fs::path canonical = fs::canonical(FromUtf8(path), error);
    if (error) {
      found.skipped.push_back(path + ": " + error.message() + " (skipped)");
      return;
    }
    if (std::find(ancestors.begin(), ancestors.end(), canonical) != ancestors.end()) {
      found.skipped.push_back(path + ": a symbolic link back to a folder above it (skipped)");
      return;
    }
    ancestors.push_back(canonical);
    Folder(beneath + "/");
    ancestors.pop_back();
  }
};

}  // namespace

Found Walk(const std::string& folder) {
  Found found;
  std::string root = folder;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root == ".") {
    root.clear();
  } else if (root != "/") {
    root += '/';
  }
  Walker walker{root, found, {}};
  std::error_code error;
  walker.ancestors.push_back(fs::canonical(FromUtf8(folder), error));
  walker.Folder("");
  // Byte-wise order of the whole paths beneath, not folder by folder: "a b/x" < "a/x" < "a.txt"
  // is not the order a walk meets them in.
  std::vector<size_t> order(found.files.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return found.beneath[a] < found.beneath[b]; });
  Found sorted;
  for (const size_t i : order) {
    sorted.files.push_back(found.files[i]);
    sorted.beneath.push_back(found.beneath[i]);
  }
  sorted.folders = std::move(found.folders);
  sorted.skipped = std::move(found.skipped);
  return sorted;
}

}  // namespace folder_walk
