/*
 * Collects every file beneath a folder, depth first, by trimming the root and starting a Walker at
 * it, then reordering the result by the paths beneath. Folder lists one folder's names, sorts them
 * and passes each to Entry. Entry decides what the name is, asks `take`, then records a file or
 * calls Folder on the sub-folder. Around each recursion the folder's identity is pushed onto
 * `ancestors` and popped after, so loops through links are caught. The Windows Walker uses system
 * handles and a FileId of volume serial and file index; elsewhere std::filesystem and canonical
 * paths play those parts.
 */
#include "conversion/index/folder_walk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "conversion/files/utf8_path.h"

#ifdef _WIN32
#include <windows.h>

#include "conversion/files/file_io.h"
#include "conversion/files/windows_path.h"
#endif

namespace folder_walk {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32

// The file or folder a path names, links followed: what it is and which it is.
bool Examine(const std::string& path, DWORD& attributes, file_io::FileId& id) {
  // Access 0 with backup semantics opens folders as well as files, and without
  // FILE_FLAG_OPEN_REPARSE_POINT the handle is the link's target, so links are followed.
  const HANDLE file = CreateFileW(file_io::SystemPath(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info = {};
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  // The error is saved before CloseHandle and restored after it, so the caller reads the failure
  // of GetFileInformationByHandle, not of the close.
  const DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  attributes = info.dwFileAttributes;
  // The file index is joined into 64 bits: a high part of 1 and a low part of 5 give 0x100000005.
  id = {info.dwVolumeSerialNumber,
        (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return known;
}

// The folders are listed by FindFirstFileExW: std::filesystem of mingw-w64 loses paths near
// MAX_PATH (listing the current folder instead, or none) and names the system would take
// otherwise.
struct Walker {
  // "src" is held as "src/", so Path("a.txt") gives "src/a.txt"; "." is held as "", so paths stay
  // as "a.txt".
  std::string root;  // as given, with one '/' after it (none after "" for ".")
  Found& found;
  const Take& take;
  std::vector<file_io::FileId> ancestors;  // the folders being walked, to spot loops

  bool Taken(const std::string& path, const std::string& beneath, bool folder) const {
    return !take || take(path, beneath, folder);
  }

  std::string Path(const std::string& beneath) const { return root + beneath; }

  void Folder(const std::string& beneath) {
    // The top folder (an empty `beneath`) is listed by the root itself; deeper ones get a
    // `beneath` that already ends in '/'.
    const std::string path = beneath.empty() ? (root.empty() ? "." : root) : Path(beneath);
    std::wstring pattern = file_io::SystemPath(path);
    // The separator is added only when missing, so a drive root such as "C:\" gets no second one.
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
      found.skipped.push_back(path + ": " + file_io::LastError() + " (skipped)");
      return;
    }
    std::string listed = path;
    // The trailing '/' is dropped so that folders reads "src/sub"; a lone "/" keeps it.
    if (listed.size() > 1 && listed.back() == '/') listed.pop_back();
    found.folders.push_back(listed);
    std::vector<std::string> names;
    do {
      const std::wstring_view name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      std::string narrow;
      if (file_io::ToSystemName(name, narrow)) {
        names.push_back(std::move(narrow));
      } else {
        // Shown with U+FFFD where it cannot be held: never read under a look-alike name.
        std::string shown(static_cast<size_t>(name.size()) * 3, '\0');
        // Three bytes per UTF-16 unit cover any UTF-8 result: a surrogate pair is 2 units and 4
        // bytes. The buffer is then cut to the count written.
        shown.resize(static_cast<size_t>(
            WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()),
                                shown.data(), static_cast<int>(shown.size()), nullptr, nullptr)));
        found.skipped.push_back(Path(beneath + shown) +
                                ": a name the system's code page cannot hold (skipped)");
      }
    } while (FindNextFileW(find, &entry));
    // Any end of FindNextFileW other than no more files means the listing stopped early; the names
    // read so far are still walked.
    if (GetLastError() != ERROR_NO_MORE_FILES) {
      found.skipped.push_back(path + ": " + file_io::LastError() + " (partly listed)");
    }
    // The handle is closed before recursing, so open handles do not grow with depth.
    FindClose(find);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) Entry(beneath + name);
  }

  void Entry(const std::string& beneath) {
    const std::string path = Path(beneath);
    DWORD attributes = 0;
    file_io::FileId id;
    if (!Examine(path, attributes, id)) {
      // The error is captured at once, because Taken and GetFileAttributesW can overwrite it.
      const DWORD error = GetLastError();
      if (!Taken(path, beneath, false)) return;
      // GetFileAttributesW reports the link itself. A reparse point whose target is not found is a
      // link to nothing.
      const DWORD own = GetFileAttributesW(file_io::SystemPath(path).c_str());
      const bool link = (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) &&
                        own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_REPARSE_POINT);
      SetLastError(error);
      found.skipped.push_back(path + (link ? ": a symbolic link to nothing (skipped)"
                                           : ": " + file_io::LastError() + " (skipped)"));
      return;
    }
    // `take` decides before anything is recorded: a refused folder is neither listed nor added to
    // folders.
    if (!Taken(path, beneath, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) return;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      found.files.push_back(path);
      found.beneath.push_back(beneath);
      return;
    }
    // A folder already on the chain of ancestors is one that encloses it, reached again through a
    // link; walking it would never end.
    if (std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end()) {
      found.skipped.push_back(path + ": a symbolic link back to a folder above it (skipped)");
      return;
    }
    // Push and pop keep only the current chain. The same folder reached through two sibling links
    // is walked twice, and only loops are refused.
    ancestors.push_back(id);
    Folder(beneath + "/");
    ancestors.pop_back();
  }
};

#else

struct Walker {
  std::string root;  // as given, with one '/' after it (none after "" for ".")
  Found& found;
  const Take& take;
  std::vector<fs::path> ancestors;  // the folders being walked, canonical, to spot loops

  bool Taken(const std::string& path, const std::string& beneath, bool folder) const {
    return !take || take(path, beneath, folder);
  }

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
    // increment(error) reports a failure mid-listing instead of throwing, and the loop stops at
    // it.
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
    // When status fails, `take` is asked with folder false; an entry it refuses is dropped without
    // a word even when broken.
    if (!Taken(path, beneath, !error && fs::is_directory(status))) return;
    if (error || !fs::exists(status)) {
      // symlink_status does not follow the link, so a link whose target is missing still shows as
      // a symlink.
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
    // Pipes, sockets and devices end up here.
    if (!fs::is_directory(status)) {
      found.skipped.push_back(path + ": not a regular file or folder (skipped)");
      return;
    }
    // canonical resolves links and "..", so one folder reached by different paths compares equal.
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

#endif  // _WIN32

}  // namespace

bool IsFolder(const std::string& path) {
  // "-" names standard input, even where a folder of that name exists.
  if (path == "-") return false;
#ifdef _WIN32
  return windows_path::IsFolder(path);
#else
  std::error_code error;
  return fs::is_directory(FromUtf8(path), error);
#endif
}

Found Walk(const std::string& folder, const Take& take) {
  Found found;
  std::string root = folder;
#ifdef _WIN32
  // A trailing backslash, as completion in PowerShell and cmd gives it, is no part of the
  // folder's name (nor of the paths beneath it in a depfile, where it would escape a space);
  // the root of a drive keeps its own.
  while (root.size() > 1 && (root.back() == '/' || root.back() == '\\') &&
         !(root.size() == 3 && root[1] == ':')) {
    root.pop_back();
  }
#else
  while (root.size() > 1 && root.back() == '/') root.pop_back();
#endif
  if (root == ".") {
    root.clear();
  } else if (!root.empty() && root.back() != '/') {
#ifdef _WIN32
    // A drive root still ends in '\', so its files read "C:\a.txt".
    if (root.back() != '\\') root += '/';
#else
    root += '/';
#endif
  }
  Walker walker{root, found, take, {}};
#ifdef _WIN32
  DWORD attributes = 0;
  file_io::FileId id;
  // The root's own identity is added first, so a link back to the root counts as a loop too.
  if (Examine(folder, attributes, id)) walker.ancestors.push_back(id);
#else
  std::error_code error;
  walker.ancestors.push_back(fs::canonical(FromUtf8(folder), error));
#endif
  // The walk starts with the root itself.
  walker.Folder("");
  // Byte-wise order of the whole paths beneath, not folder by folder: "a b/x" < "a/x" < "a.txt"
  // is not the order a walk meets them in.
  std::vector<size_t> order(found.files.size());
  // Sorting indexes rather than the two vectors keeps each file beside its path beneath.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return found.beneath[a] < found.beneath[b]; });
  Found sorted;
  for (const size_t i : order) {
    sorted.files.push_back(found.files[i]);
    sorted.beneath.push_back(found.beneath[i]);
  }
  // Folders and skipped entries stay in the order the walk met them.
  sorted.folders = std::move(found.folders);
  sorted.skipped = std::move(found.skipped);
  return sorted;
}

}  // namespace folder_walk
