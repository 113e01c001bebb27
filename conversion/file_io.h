// The few file operations the conversion needs, over POSIX descriptors or the Windows C runtime.
// Paths are byte strings in the system's code page, taken as they are: no length limit.
#pragma once

#include <cstddef>
#include <string>

namespace file_io {

// The system's reason for the last failed call (errno, or the Windows error for Replace).
std::string LastError();

// Opens an input for binary reading; a folder fails with "Is a directory". -1 on failure.
int OpenForReading(const std::string& path);

// Opens (creating or truncating) an output that is written through, such as a device.
int OpenForWriting(const std::string& path);

// Reads until `size` bytes arrived or the input ended, so that the result does not depend on
// how a pipe or device splits its reads. Returns the count; `failed` tells an error from the end.
size_t ReadFull(int fd, unsigned char* buffer, size_t size, bool& failed);

// Writes all of it, across partial writes and interruptions.
bool WriteFull(int fd, const char* data, size_t size);

bool Close(int fd);

// True for a character device (/dev/null, a terminal, NUL or CON on Windows).
bool IsDevice(int fd);

// Writes all of it at `offset`, leaving the file position alone. Where the system has no
// such call (kCanWriteAt false), callers write in order instead.
bool WriteAt(int fd, const char* data, size_t size, unsigned long long offset);
#ifdef _WIN32
constexpr bool kCanWriteAt = false;
#else
constexpr bool kCanWriteAt = true;
#endif

// A regular file's identity (device and inode folded), or 0 when there is none to compare.
unsigned long long FileIdentity(int fd);

enum class PathKind { Missing, RegularFile, Other };
PathKind Classify(const std::string& path);

// The file a path finally names, following symbolic links; the path itself when unresolved.
std::string ResolveLinks(const std::string& path);

bool IsWritable(const std::string& path);

// Creates a new, empty file beside `path` with a name no one else uses; -1 on failure.
int CreateSibling(const std::string& path, std::string& siblingPath);

// Gives `path`'s permission bits, where the system has them, to the open file `fd`.
void CopyPermissions(const std::string& path, int fd);

// Puts `from` in place of `to` in one step, replacing an existing file.
bool Replace(const std::string& from, const std::string& to);

void Remove(const std::string& path);

// Standard input as a descriptor of its own, in binary mode, for Close() to close.
int OpenStandardInput();

// A regular file's length; false for anything else.
bool RegularFileSize(int fd, unsigned long long& size);

}  // namespace file_io
