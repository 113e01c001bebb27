// The few file operations the conversion needs: POSIX descriptors, or Win32 handles on Windows
// (so that both systems write at offsets and report the system's own reasons).
// Paths are byte strings in the system's code page, taken as they are: no length limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace file_io {

// A POSIX descriptor, or a Windows HANDLE held as an integer; kNoFile when none.
#ifdef _WIN32
using Handle = intptr_t;
#else
using Handle = int;
#endif
constexpr Handle kNoFile = -1;

// Which file an open handle is: (device, inode), or (volume, file index) on Windows.
struct FileId {
  unsigned long long device = 0;
  unsigned long long node = 0;
  bool Known() const { return device != 0 || node != 0; }
  bool operator==(const FileId& other) const {
    return device == other.device && node == other.node;
  }
};

#ifdef _WIN32
// A path for the wide calls: from the ANSI code page (UTF-8 under the programs' manifest), and
// with the \\?\ prefix once it is too long for the narrow calls, which stop at MAX_PATH, or where
// only that reaches the file of exactly the name given (windows_path::ForSystem).
std::wstring SystemPath(const std::string& path);

// A name as the system gives it (UTF-16: drops, fields, the command line) in the ANSI code page,
// character for character. False when that cannot be: a character the code page lacks (a
// best-fit "O" for "Ω" or a "?" would name another file) or text that is not valid UTF-16.
bool ToSystemName(std::wstring_view name, std::string& narrow);

// Text of the ANSI code page (a reason from the system, a name) as UTF-16.
std::wstring FromSystemText(std::string_view text);
#endif

// The system's reason for the last failed call.
std::string LastError();

Handle StandardOutput();

// Opens an input for binary reading; a folder fails. kNoFile on failure.
Handle OpenForReading(const std::string& path);

// Reads until `size` bytes arrived or the input ended, so that the result does not depend on
// how a pipe or device splits its reads. Returns the count; `failed` tells an error from the end.
size_t ReadFull(Handle file, unsigned char* buffer, size_t size, bool& failed);

// Writes all of it at the file's position, across partial writes and interruptions.
bool WriteFull(Handle file, const char* data, size_t size);

// Writes all of it at `offset`, leaving the file position alone.
bool WriteAt(Handle file, const char* data, size_t size, unsigned long long offset);

bool Close(Handle file);

// True for a character device (/dev/null, a terminal, NUL or CON on Windows).
bool IsDevice(Handle file);

// A regular file's identity; unknown (not Known()) for anything else.
FileId Identity(Handle file);

// The identity of the regular file a path names (links followed), without opening it for
// reading; unknown for anything else or when it cannot be found.
FileId PathIdentity(const std::string& path);

// Standard input as a handle of its own, read as bytes, for Close() to close.
Handle OpenStandardInput();

// A regular file's length from the handle's position on (standard input may have been read
// from already); false for anything else.
bool RegularFileRemaining(Handle file, unsigned long long& size);

// When the file was last written, in whole seconds since 1970-01-01 UTC; false when unknown.
bool ModifiedTime(Handle file, long long& seconds);

// A new file for reading and writing that nobody else sees and that goes when its handle is
// closed, even when the program is killed (unlinked at once on POSIX systems, deleted on close
// on Windows). `readPath` names it for OpenForReading, which starts at its beginning.
Handle OpenTemporary(std::string& readPath);

}  // namespace file_io
