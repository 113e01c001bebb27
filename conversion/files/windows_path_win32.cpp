// Compiled on every system (source globs take it too); only Windows has anything here.
#ifdef _WIN32

#include "conversion/files/windows_path.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "conversion/files/file_io.h"

namespace windows_path {
namespace {

bool StartsWith(std::wstring_view text, std::wstring_view start) {
  return text.substr(0, start.size()) == start;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "X:" at `at`.
bool IsDrive(std::wstring_view path, size_t at) {
  // The size is checked first so that path[at + 1] is in range; only ASCII letters count as
  // drives.
  return path.size() >= at + 2 && path[at + 1] == L':' &&
         ((path[at] >= L'A' && path[at] <= L'Z') || (path[at] >= L'a' && path[at] <= L'z'));
}

std::wstring SystemFull(const wchar_t* path) {
  // With no buffer, the call gives the size needed including the terminator; the second gives the
  // length without it, which the resize keeps.
  std::wstring full(GetFullPathNameW(path, 0, nullptr, nullptr), L'\0');
  full.resize(GetFullPathNameW(path, static_cast<DWORD>(full.size()), full.data(), nullptr));
  return full;
}

// The length of the root of an absolute path ('\' separated, no prefix): "X:" or \\server\share.
size_t RootLength(std::wstring_view path) {
  // For \\server\share\a the server ends at 8 and the share at 14, so the root is \\server\share;
  // with no separator after the share, the whole path is root.
  if (IsDrive(path, 0)) return 2;
  if (!StartsWith(path, L"\\\\")) return 0;
  const size_t server = path.find(L'\\', 2);
  if (server == std::wstring_view::npos) return path.size();
  const size_t share = path.find(L'\\', server + 1);
  return share == std::wstring_view::npos ? path.size() : share;
}

std::vector<std::wstring_view> Names(std::wstring_view path) {
  std::vector<std::wstring_view> names;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(L'\\', start);
    if (end == std::wstring_view::npos) end = path.size();
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// CON, NUL, PRN, AUX, COM1-9, LPT1-9, CONIN$ and CONOUT$ name devices in any folder, whatever
// follows a dot or trails in spaces.
bool IsDeviceName(std::wstring_view name) {
  // Only what precedes the first dot counts, so nul.txt and "COM1 " are devices while COM0 and
  // COM10 are not; case is folded for ASCII only.
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
  std::wstring upper(name);
  for (wchar_t& c : upper) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  for (const wchar_t* device : {L"CON", L"NUL", L"PRN", L"AUX", L"CONIN$", L"CONOUT$"}) {
    if (upper == device) return true;
  }
  return upper.size() == 4 && (StartsWith(upper, L"COM") || StartsWith(upper, L"LPT")) &&
         upper[3] >= L'1' && upper[3] <= L'9';
}

// Whether the system, given `full` without \\?\, would open something else than the names say.
bool TakenOtherwise(std::wstring_view full) {
  // Names yields no empty name, so back() is safe; a trailing dot or space counts in any name, a
  // device name only in the last.
  const std::vector<std::wstring_view> names = Names(full.substr(RootLength(full)));
  for (const std::wstring_view name : names) {
    if (name.back() == L'.' || name.back() == L' ') return true;
  }
  return !names.empty() && IsDeviceName(names.back());
}

std::wstring Literal(const std::wstring& full) {
  // C:\x becomes \\?\C:\x, and \\server\share\x becomes \\?\UNC\server\share\x.
  return StartsWith(full, L"\\\\") ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
}

// The file or folder a path names, links followed; false when it cannot be opened.
bool Identify(const std::wstring& path, file_io::FileId& id) {
  // No access rights are asked and backup semantics are set, so folders open too; on failure the
  // handle is not touched, leaving the system's error for the caller.
  const HANDLE file =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info = {};
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  id = {info.dwVolumeSerialNumber,
        (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return known;
}

bool Missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

std::wstring FolderOf(const std::wstring& full) {
  const size_t root = RootLength(full);
  // C:\a\b gives C:\a, C:\a gives C:\, and \\server\share, with no separator past its root, gives
  // \\server\share\.
  const size_t slash = full.find_last_of(L'\\');
  if (slash == std::wstring::npos || slash < root) return full.substr(0, root) + L"\\";
  return slash == root ? full.substr(0, root + 1) : full.substr(0, slash);
}

}  // namespace

std::wstring Full(std::wstring_view given) {
  std::wstring path(given);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  // \\?\UNC\server\share becomes \\server\share, and \\?\C:\x or \\.\C:\x becomes C:\x; other
  // prefixed paths keep their prefix.
  if (StartsWith(path, L"\\\\?\\UNC\\")) {
    path = L"\\\\" + path.substr(8);
  } else if ((StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) && IsDrive(path, 4)) {
    path = path.substr(4);
  }
  // Relative, drive-relative ("X:name") and rooted ("\\name") paths start where the system says.
  if (!(IsDrive(path, 0) && path.size() > 2 && path[2] == L'\\') && !StartsWith(path, L"\\\\")) {
    std::wstring base;
    // X:name starts from that drive's current folder, which the system gives for X:; \name starts
    // from the root of the current folder.
    if (IsDrive(path, 0)) {
      base = SystemFull(path.substr(0, 2).c_str());
      path = path.substr(2);
    } else {
      base = SystemFull(L".");
      if (StartsWith(path, L"\\")) base = base.substr(0, RootLength(base));
    }
    // A base ending in '\' leaves a doubled separator here, which Names skips.
    path = base + L"\\" + path;
  }
  const size_t rootLength = RootLength(path);
  std::wstring full = path.substr(0, rootLength);
  if (IsDrive(full, 0) && full[0] >= L'a') full[0] = static_cast<wchar_t>(full[0] - L'a' + L'A');
  std::vector<std::wstring_view> kept;
  for (const std::wstring_view name : Names(std::wstring_view(path).substr(rootLength))) {
    if (name == L".") continue;
    if (name == L"..") {
      // A .. at the root stays there, so c:/a/./b/../../../c gives C:\c.
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(name);
  }
  // With no names left, the root keeps a trailing '\', as in C:\.
  if (kept.empty()) return full + L"\\";
  for (const std::wstring_view name : kept) {
    full += L'\\';
    full += name;
  }
  return full;
}

std::wstring ForSystem(std::wstring_view path) {
  if (StartsWith(path, L"\\\\?\\")) {
    // The system takes no '/' there; no name holds one, and a folder walked from such a path
    // joins its names with '/'.
    std::wstring literal(path);
    std::replace(literal.begin(), literal.end(), L'/', L'\\');
    return literal;
  }
  // Only \\.\X: followed by a separator is a drive path; \\.\C: alone, pipes and other devices go
  // through unchanged.
  const bool driveDevice =
      StartsWith(path, L"\\\\.\\") && IsDrive(path, 4) && path.size() > 6 && IsSeparator(path[6]);
  if (StartsWith(path, L"\\\\.\\") && !driveDevice) return std::wstring(path);
  const std::wstring full = Full(path);
  const std::wstring literal = Literal(full);
  if (driveDevice) return literal;
  // The exact name when such a file is there (made on another system, or through \\?\).
  if (TakenOtherwise(full) && GetFileAttributesW(literal.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return literal;
  }
  // Short paths stay as given, so that device names such as NUL keep their meaning.
  if (path.size() < MAX_PATH - 12) return std::wstring(path);
  return Literal(SystemFull(std::wstring(path).c_str()));
}

bool SameName(std::wstring_view a, std::wstring_view b) {
  // Lengths are passed, so the views need no terminator; TRUE makes the comparison ignore case.
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool Relative(const std::string& path, const std::string& folder, std::string& relative) {
  const std::wstring to = Full(file_io::FromSystemText(path));
  const std::wstring from = Full(file_io::FromSystemText(folder));
  const size_t toRoot = RootLength(to);
  const size_t fromRoot = RootLength(from);
  // Roots are compared ignoring case, so c: and C: match; different drives or shares give false.
  if (!SameName(std::wstring_view(to).substr(0, toRoot),
                std::wstring_view(from).substr(0, fromRoot))) {
    return false;
  }
  const std::vector<std::wstring_view> toNames = Names(std::wstring_view(to).substr(toRoot));
  const std::vector<std::wstring_view> fromNames = Names(std::wstring_view(from).substr(fromRoot));
  // C:\a\b\f seen from C:\a\c shares one name, giving one .. and then b and f: ../b/f; equal paths
  // give an empty string.
  size_t common = 0;
  while (common < toNames.size() && common < fromNames.size() &&
         SameName(toNames[common], fromNames[common])) {
    ++common;
  }
  std::wstring wide;
  for (size_t i = common; i < fromNames.size(); ++i) wide += wide.empty() ? L".." : L"/..";
  for (size_t i = common; i < toNames.size(); ++i) {
    if (!wide.empty()) wide += L'/';
    wide += toNames[i];
  }
  return file_io::ToSystemName(wide, relative);
}

bool SameFile(const std::string& a, const std::string& b) {
  const std::wstring aPath = ForSystem(file_io::FromSystemText(a));
  const std::wstring bPath = ForSystem(file_io::FromSystemText(b));
  file_io::FileId aId, bId;
  const bool aKnown = Identify(aPath, aId);
  // GetLastError is read right after each Identify, before another call can replace it, to tell a
  // missing file from one that cannot be opened.
  const bool aMissing = !aKnown && Missing(GetLastError());
  const bool bKnown = Identify(bPath, bId);
  const bool bMissing = !bKnown && Missing(GetLastError());
  // When either exists or fails for another reason, only file ids decide: both must be identified
  // and equal.
  if (!aMissing || !bMissing) return aKnown && bKnown && aId == bId;
  // Neither exists yet: the same name, in any case, in one folder however it is spelled.
  const std::wstring aFull = Full(file_io::FromSystemText(a));
  const std::wstring bFull = Full(file_io::FromSystemText(b));
  const std::wstring aFolder = FolderOf(aFull);
  const std::wstring bFolder = FolderOf(bFull);
  const auto name = [](const std::wstring& full, const std::wstring& folder) {
    // The name is what follows the folder and its separator: C:\a\x with folder C:\a gives x; min
    // keeps the start in range.
    return std::wstring_view(full).substr(std::min(full.size(), folder.size() + 1));
  };
  if (!SameName(name(aFull, aFolder), name(bFull, bFolder))) return false;
  file_io::FileId aFolderId, bFolderId;
  // The folders are opened by their exact spellings so that two spellings of one folder compare by
  // id; if either cannot be opened, the spellings are compared ignoring case.
  if (Identify(Literal(aFolder), aFolderId) && Identify(Literal(bFolder), bFolderId)) {
    return aFolderId == bFolderId;
  }
  return SameName(aFolder, bFolder);
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(ForSystem(file_io::FromSystemText(path)).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CanPlace(const std::string& path, std::string& error) {
  // A device (\\.\pipe\name) has no folder to look at.
  if (StartsWith(ForSystem(file_io::FromSystemText(path)), L"\\\\.\\")) return true;
  // A path naming a folder gets a fixed message, since no system call has failed to give one.
  if (IsFolder(path)) {
    error = "Is a directory";
    return false;
  }
  // The folder is looked up by its exact spelling under \\?\, so names ending in a dot or space
  // and long paths still reach it.
  const std::wstring folder = Literal(FolderOf(Full(file_io::FromSystemText(path))));
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return true;
  }
  // When something other than a folder stands there, ERROR_DIRECTORY is set so LastError reports
  // it; otherwise the lookup's own error stays.
  if (attributes != INVALID_FILE_ATTRIBUTES) SetLastError(ERROR_DIRECTORY);
  error = file_io::LastError();
  return false;
}

}  // namespace windows_path

#endif  // _WIN32
