// The many spellings Windows takes for one path (drive letters in either case, '/' and '\',
// \\?\ and \\.\ before a drive, any case in the names), brought to one for comparing, and the
// spelling that reaches exactly the file named for the wide calls. Paths are UTF-8 (the ANSI code
// page under the programs' manifest) outside, UTF-16 inside.
#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

namespace windows_path {

// The whole path spelled one way: absolute (from the current folder, or the drive's), '\' between
// names, "." and ".." resolved, the drive letter in capitals, no \\?\ or \\.\ before a drive and
// \\?\UNC\ as \\. Names stay as written, trailing dots and spaces too: "trail." is another file
// than "trail", which the system's own shortening would give.
std::wstring Full(std::wstring_view path);

// The spelling for the wide calls. \\?\ paths ('/' read as '\') and devices under \\.\ are taken
// as they are, and \\.\ before a drive as \\?\. A name the system would take otherwise than written
// (CON, NUL, COM1... as a file name, or a name ending in a dot or space) reaches the file of
// exactly that name when there is one, through \\?\; without one, it keeps the system's meaning
// (NUL the device). Long paths go through \\?\ too, as the narrow limit of MAX_PATH would stop
// them.
std::wstring ForSystem(std::wstring_view path);

// Whether two names in one folder are one entry: ordinal, ignoring case, as NTFS compares them.
bool SameName(std::wstring_view a, std::wstring_view b);

// `path` seen from `folder`, '/'-separated, with ".." where it leaves the folder and "" for the
// folder itself; both compared on their Full() spellings, name by name as the file system does.
// False when they are on different drives or shares.
bool Relative(const std::string& path, const std::string& folder, std::string& relative);

// Whether writing to `a` and to `b` would write one file: the same file when either exists, or
// the same name (any case) in the same folder when neither does.
bool SameFile(const std::string& a, const std::string& b);

// Whether `path` is a folder, links followed.
bool IsFolder(const std::string& path);

// The folder of `path` (Full() spelling) exists, and `path` itself is no folder; false with the
// system's reason otherwise.
bool CanPlace(const std::string& path, std::string& error);

}  // namespace windows_path

#endif  // _WIN32
