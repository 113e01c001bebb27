/*
 * Wraps POSIX descriptor calls, or their Windows C runtime equivalents, for the conversion's file
 * handling. Reads and writes loop until the whole count has moved and retry EINTR. Writing at an
 * offset exists only outside Windows. On Windows, Replace stores the system error in
 * g_windowsError; LastError reports that error first and clears it, so it must be called right
 * after the call that failed. Other helpers classify paths, identify regular files, and create
 * uniquely named sibling files that Replace then moves into place.
 */
#include "conversion/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace file_io {
namespace {

#ifdef _WIN32
using StatBuffer = struct _stati64;
int StatPath(const std::string& path, StatBuffer& info) { return _stati64(path.c_str(), &info); }
int StatDescriptor(int fd, StatBuffer& info) { return _fstati64(fd, &info); }
int ReadSome(int fd, void* buffer, size_t size) {
  // _read takes an unsigned count, so each call moves at most 1<<30 bytes; ReadFull's loop asks
  // again for the rest.
  return _read(fd, buffer, static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)));
}
int WriteSome(int fd, const void* data, size_t size) {
  return _write(fd, data, static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)));
}
// Set when a Windows call failed, so LastError asks Windows rather than errno.
DWORD g_windowsError = 0;
#else
using StatBuffer = struct stat;
int StatPath(const std::string& path, StatBuffer& info) { return stat(path.c_str(), &info); }
int StatDescriptor(int fd, StatBuffer& info) { return fstat(fd, &info); }
ssize_t ReadSome(int fd, void* buffer, size_t size) { return read(fd, buffer, size); }
ssize_t WriteSome(int fd, const void* data, size_t size) { return write(fd, data, size); }
// Zero on POSIX, which has no text mode, so the same open flags compile on both systems.
constexpr int O_BINARY = 0;
#endif

}  // namespace

std::string LastError() {
#ifdef _WIN32
  if (g_windowsError != 0) {
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, g_windowsError, 0, text, sizeof text, nullptr);
    // Cleared so that a later errno failure is not reported with this stale Windows reason.
    g_windowsError = 0;
    std::string reason(text, length);
    // Drops the line break, spaces and full stop that FormatMessage leaves at the end; "Access is
    // denied.\r\n" becomes "Access is denied".
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.')) {
      reason.pop_back();
    }
    if (!reason.empty()) return reason;
  }
#endif
  return std::strerror(errno);
}

int OpenForReading(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_BINARY);
  if (fd < 0) return -1;
  StatBuffer info;
  // A read-only open succeeds on a folder, so folders are rejected here with EISDIR, and LastError
  // then reports that reason.
  if (StatDescriptor(fd, info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

int OpenForWriting(const std::string& path) {
  // Mode 0666 is reduced by the process umask; O_TRUNC empties an existing file.
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0666);
}

size_t ReadFull(int fd, unsigned char* buffer, size_t size, bool& failed) {
  size_t total = 0;
  failed = false;
  while (total < size) {
    const auto got = ReadSome(fd, buffer + total, size - total);
    if (got > 0) {
      total += static_cast<size_t>(got);
    } else if (got == 0) {
      // Zero bytes means the input ended; failed stays false, and the short count tells the
      // caller.
      break;
    } else if (errno != EINTR) {
      failed = true;
      break;
    }
  }
  return total;
}

namespace {

// Repeats `write(data, size, offset_so_far)` across partial writes and interruptions.
template <typename WriteCall>
bool WriteAll(const char* data, size_t size, WriteCall write) {
  size_t done = 0;
  while (done < size) {
    // The third argument is the byte count done so far, which WriteAt adds to its base offset.
    const auto written = write(data + done, size - done, done);
    if (written > 0) {
      done += static_cast<size_t>(written);
    } else if (written == 0) {
      // A write that moves nothing would loop forever, so it fails, with EIO to give LastError a
      // reason.
      errno = EIO;
      return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool WriteFull(int fd, const char* data, size_t size) {
  return WriteAll(data, size, [fd](const char* from, size_t count, size_t) {
    return WriteSome(fd, from, count);
  });
}

bool IsDevice(int fd) {
  StatBuffer info;
  return StatDescriptor(fd, info) == 0 && S_ISCHR(info.st_mode);
}

bool WriteAt(int fd, const char* data, size_t size, unsigned long long offset) {
#ifdef _WIN32
  (void)fd, (void)data, (void)size, (void)offset;
  errno = ENOSYS;
  return false;
#else
  return WriteAll(data, size, [fd, offset](const char* from, size_t count, size_t done) {
    return pwrite(fd, from, count, static_cast<off_t>(offset + done));
  });
#endif
}

// EINTR from close counts as success rather than as a failed close.
bool Close(int fd) { return close(fd) == 0 || errno == EINTR; }

unsigned long long FileIdentity(int fd) {
  StatBuffer info;
  // Anything but a regular file with a nonzero inode gives 0, which callers read as nothing to
  // compare.
  if (StatDescriptor(fd, info) != 0 || !S_ISREG(info.st_mode) || info.st_ino == 0) return 0;
  // Device shifted by 40 bits, XORed with the inode: device 2 and inode 5 give (2<<40)^5.
  return (static_cast<unsigned long long>(info.st_dev) << 40) ^
         static_cast<unsigned long long>(info.st_ino);
}

PathKind Classify(const std::string& path) {
  StatBuffer info;
  // Only ENOENT means Missing; any other stat failure, such as a permission error, counts as
  // Other.
  if (StatPath(path, info) != 0) return errno == ENOENT ? PathKind::Missing : PathKind::Other;
  return S_ISREG(info.st_mode) ? PathKind::RegularFile : PathKind::Other;
}

std::string ResolveLinks(const std::string& path) {
#ifndef _WIN32
  struct stat info;
  // lstat sees the link itself, so only symbolic links are resolved; a realpath failure, such as a
  // dangling link, returns the path unchanged.
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (char* resolved = realpath(path.c_str(), nullptr)) {
      std::string target(resolved);
      std::free(resolved);
      return target;
    }
  }
#endif
  return path;
}

bool IsWritable(const std::string& path) {
#ifdef _WIN32
  return _access(path.c_str(), 2) == 0;
#else
  return access(path.c_str(), W_OK) == 0;
#endif
}

int CreateSibling(const std::string& path, std::string& siblingPath) {
  // The static counter changes the name on every attempt and call, and the clock seed varies
  // between runs; the mask keeps six hex digits, as in "out.c.1a2b3c.tmp".
  static unsigned long long counter = 0;
  const auto seed =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%06llx.tmp",
                  (seed + ++counter * 0x9E3779B97F4A7C15ull) & 0xFFFFFF);
    siblingPath = path + suffix;
    // O_EXCL fails with EEXIST when the name is taken; only that error tries another name, up to
    // 100 times, and any other error returns -1 at once.
    const int fd = open(siblingPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void CopyPermissions(const std::string& path, int fd) {
#ifndef _WIN32
  struct stat info;
  // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file type;
  // failures are ignored.
  if (stat(path.c_str(), &info) == 0) (void)fchmod(fd, info.st_mode & 07777);
#else
  (void)path;
  (void)fd;
#endif
}

bool Replace(const std::string& from, const std::string& to) {
#ifdef _WIN32
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  g_windowsError = GetLastError();
  return false;
#else
  // On POSIX, rename replaces an existing target in one step.
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

void Remove(const std::string& path) { (void)std::remove(path.c_str()); }

int OpenStandardInput() {
#ifdef _WIN32
  (void)_setmode(0, _O_BINARY);
  return _dup(0);
#else
  // The duplicate lets Close release this descriptor while descriptor 0 stays open.
  return dup(0);
#endif
}

bool RegularFileSize(int fd, unsigned long long& size) {
  StatBuffer info;
  if (StatDescriptor(fd, info) != 0 || !S_ISREG(info.st_mode)) return false;
  // st_size is the whole length, whatever position the descriptor is at.
  size = static_cast<unsigned long long>(info.st_size);
  return true;
}

}  // namespace file_io
