// Compiled on every system (source globs take it too); only POSIX systems have anything here.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "conversion/files/file_io.h"

namespace file_io {

std::string LastError() { return std::strerror(errno); }

Handle StandardOutput() { return 1; }

Handle OpenForReading(const std::string& path) {
  // O_CLOEXEC keeps the descriptor from passing to child processes.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kNoFile;
  struct stat info;
  // Folders open read-only on POSIX, so they are refused here with EISDIR.
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    errno = EISDIR;
    return kNoFile;
  }
  return fd;
}

size_t ReadFull(Handle fd, unsigned char* buffer, size_t size, bool& failed) {
  size_t total = 0;
  failed = false;
  while (total < size) {
    const ssize_t got = read(fd, buffer + total, size - total);
    if (got > 0) {
      total += static_cast<size_t>(got);
    } else if (got == 0) {
      // End of input: the loop stops with failed still false.
      break;
    } else if (errno != EINTR) {
      // Interrupted reads retry; any other error sets failed.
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
    const ssize_t written = write(data + done, size - done, done);
    if (written > 0) {
      done += static_cast<size_t>(written);
    } else if (written == 0) {
      // A write that moves nothing would loop forever; EIO gives LastError a reason.
      errno = EIO;
      return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool WriteFull(Handle fd, const char* data, size_t size) {
  return WriteAll(data, size,
                  [fd](const char* from, size_t count, size_t) { return write(fd, from, count); });
}

bool WriteAt(Handle fd, const char* data, size_t size, unsigned long long offset) {
  return WriteAll(data, size, [fd, offset](const char* from, size_t count, size_t done) {
    return pwrite(fd, from, count, static_cast<off_t>(offset + done));
  });
}

// EINTR from close counts as success.
bool Close(Handle fd) { return close(fd) == 0 || errno == EINTR; }

bool IsDevice(Handle fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISCHR(info.st_mode);
}

// The copy takes the lowest free number and closes on exec, so Close on it leaves descriptor 0
// open.
Handle OpenStandardInput() { return fcntl(0, F_DUPFD_CLOEXEC, 0); }

bool RegularFileRemaining(Handle fd, unsigned long long& size) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // The current position matters because standard input may already have been read.
  const off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0) return false;
  // Length 100 at position 30 gives 70; a position past the end gives 0.
  size = info.st_size > at ? static_cast<unsigned long long>(info.st_size - at) : 0;
  return true;
}

FileId Identity(Handle fd) {
  struct stat info;
  // An empty FileId has both fields zero, so Known() is false.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return {static_cast<unsigned long long>(info.st_dev),
          static_cast<unsigned long long>(info.st_ino)};
}

FileId PathIdentity(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return {static_cast<unsigned long long>(info.st_dev),
          static_cast<unsigned long long>(info.st_ino)};
}

bool ModifiedTime(Handle fd, long long& seconds) {
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  seconds = static_cast<long long>(info.st_mtime);
  return true;
}

Handle OpenTemporary(std::string& readPath) {
  const char* folder = std::getenv("TMPDIR");
  // TMPDIR when it is set and not empty, else /tmp.
  const std::string base = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  int fd = -1;
#ifdef O_TMPFILE
  // O_TMPFILE makes a file with no name in that folder.
  fd = open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  if (fd < 0) {
    // File systems without O_TMPFILE: a name, removed at once, so that no exit leaves it.
    std::string name = base + "/quorvel-XXXXXX";
    fd = mkostemp(&name[0], O_CLOEXEC);
    if (fd < 0) return kNoFile;
    // Unlinked at once; the open descriptor keeps the data until it is closed.
    unlink(name.c_str());
  }
  // Opened again through the descriptor's own link: a new position at the start, same file.
  readPath = "/proc/self/fd/" + std::to_string(fd);
  return fd;
}

}  // namespace file_io

#endif  // !_WIN32
