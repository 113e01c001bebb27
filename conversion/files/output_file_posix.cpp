// Compiled on every system (source globs take it too); only POSIX systems have anything here.
#ifndef _WIN32

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/files/output_file.h"

namespace {

// The named temporaries being written (an output and its header), for RemoveUnfinishedOutput:
// their folders' descriptors and short names, readable from a signal handler on any thread.
constexpr int kPendingSlots = 2;
std::atomic<int> g_pendingFolder[kPendingSlots] = {{-1}, {-1}};
char g_pendingName[kPendingSlots][32];
static_assert(std::atomic<int>::is_always_lock_free, "read from signal handlers");

// Blocks every signal on this thread while a temporary's name appears, moves or disappears, so
// that a handler sees the name exactly when the file exists. Only this thread runs then.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &m_previous);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }

 private:
  sigset_t m_previous;
};

// A free slot for a temporary's name, or -1 when more files than the slots are pending.
int Register(int folder, const std::string& name) {
  for (int slot = 0; slot < kPendingSlots; ++slot) {
    if (g_pendingFolder[slot].load(std::memory_order_acquire) >= 0) continue;
    std::snprintf(g_pendingName[slot], sizeof g_pendingName[slot], "%s", name.c_str());
    g_pendingFolder[slot].store(folder, std::memory_order_release);
    return slot;
  }
  return -1;
}

void Unregister(int& slot) {
  if (slot >= 0) g_pendingFolder[slot].store(-1, std::memory_order_release);
  slot = -1;
}

// The open descriptor that a path such as /dev/stdout or /dev/fd/3 names, or -1. Opening such a
// path anew would start at offset 0, truncate, or resolve to a file that is then replaced.
int NamedDescriptor(const std::string& path) {
  int fd = -1;
  const char* const standard[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
  for (int i = 0; i < 3; ++i) {
    if (path == standard[i]) fd = i;
  }
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const std::string digits =
        path.substr(0, prefix.size()) == prefix ? path.substr(prefix.size()) : "";
    if (!digits.empty() && digits.size() < 10 &&
        digits.find_first_not_of("0123456789") == std::string::npos) {
      fd = std::stoi(digits);
    }
  }
  return fd >= 0 && fcntl(fd, F_GETFD) != -1 ? fd : -1;
}

// The path that a chain of symbolic links ends in, existing or not, so that the file is written
// where the link points and the link stays.
std::string FollowLinks(std::string path) {
  std::vector<char> target(PATH_MAX + 1);
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size()) break;
    std::string next(target.data(), static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    path = std::move(next);
  }
  return path;
}

// A sticky folder lets only the owners of the file or folder replace the file.
bool ReplacingRefused(int folder, const struct stat& file) {
  struct stat info;
  const uid_t user = geteuid();
  return fstat(folder, &info) == 0 && (info.st_mode & S_ISVTX) != 0 && user != 0 &&
         file.st_uid != user && info.st_uid != user;
}

}  // namespace

void RemoveUnfinishedOutput() {
  for (int slot = 0; slot < kPendingSlots; ++slot) {
    const int folder = g_pendingFolder[slot].load(std::memory_order_acquire);
    if (folder >= 0) unlinkat(folder, g_pendingName[slot], 0);
  }
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Fail() {
  m_error = file_io::LastError();
  return false;
}

bool OutputFile::Open(const std::string& path) {
  const int named = NamedDescriptor(path);
  if (named >= 0) {
    m_file = named;
    m_mode = Mode::Borrowed;
    return true;
  }
  m_target = FollowLinks(path);
  struct stat info;
  const bool exists = stat(m_target.c_str(), &info) == 0;
  if (exists ? !S_ISREG(info.st_mode) : errno != ENOENT) {
    // Devices and pipes cannot be replaced, only written to; anything else fails here, saying why.
    m_file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    m_mode = Mode::Through;
    return m_file >= 0 || Fail();
  }
  if (exists && access(m_target.c_str(), W_OK) != 0) return Fail();

  const size_t slash = m_target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : m_target.substr(0, slash + 1);
  m_name = m_target.substr(slash == std::string::npos ? 0 : slash + 1);
#ifdef O_PATH
  m_folder = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
  m_folder = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
  if (m_folder < 0) return Fail();
  const bool refused = exists && ReplacingRefused(m_folder, info);
  if (!refused && OpenTemporary()) {
    if (exists) (void)fchmod(m_file, info.st_mode & 07777);
    return true;
  }
  if (refused) errno = EPERM;
  // A folder that takes no new entry: a writable file is then rewritten where it is, as editors
  // do. Any other failure (a full disk, say) leaves the previous output alone.
  if (!exists || (errno != EACCES && errno != EPERM && errno != EROFS)) return Fail();
  m_file = open(m_target.c_str(), O_WRONLY | O_CLOEXEC);
  if (m_file < 0) return Fail();
  m_mode = Mode::InPlace;
  return true;
}

bool OutputFile::OpenTemporary() {
#ifdef O_TMPFILE
  // Without a name, even a run killed outright leaves nothing; the name comes from linking
  // /proc/self/fd/N at the end, so that must be reachable.
  m_file = openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (m_file >= 0) {
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", m_file);
    if (access(self, F_OK) == 0) {
      m_mode = Mode::Unnamed;
      return true;
    }
    close(m_file);
    m_file = file_io::kNoFile;
  }
#endif
  SignalsHeld held;
  for (int attempt = 0; attempt < 100; ++attempt) {
    m_temporary = TemporaryName();
    m_file = openat(m_folder, m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_file >= 0) {
      m_mode = Mode::Temporary;
      m_slot = Register(m_folder, m_temporary);
      return true;
    }
    if (errno != EEXIST) break;
  }
  m_temporary.clear();
  return false;
}

bool OutputFile::Finish(unsigned long long length) {
  switch (m_mode) {
    case Mode::Borrowed:
      m_file = file_io::kNoFile;
      return true;
    case Mode::InPlace:
      if (ftruncate(m_file, static_cast<off_t>(length)) != 0) return Fail();
      [[fallthrough]];
    case Mode::Through: {
      const bool closed = file_io::Close(m_file);
      m_file = file_io::kNoFile;
      return closed || Fail();
    }
    case Mode::Unnamed: {
      char self[40];
      std::snprintf(self, sizeof self, "/proc/self/fd/%d", m_file);
      SignalsHeld held;
      for (int attempt = 0; attempt < 100 && m_temporary.empty(); ++attempt) {
        const std::string name = TemporaryName();
        if (linkat(AT_FDCWD, self, m_folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
          m_temporary = name;
          m_mode = Mode::Temporary;
          m_slot = Register(m_folder, m_temporary);
        } else if (errno != EEXIST) {
          return Fail();
        }
      }
      if (m_temporary.empty()) return Fail();
      break;
    }
    case Mode::Temporary:
      break;
  }
  const bool closed = file_io::Close(m_file);
  m_file = file_io::kNoFile;
  return closed || Fail();
}

bool OutputFile::Place() {
  if (m_mode != Mode::Temporary) return true;
  SignalsHeld held;
  if (renameat(m_folder, m_temporary.c_str(), m_folder, m_name.c_str()) != 0) return Fail();
  Unregister(m_slot);
  m_temporary.clear();
  return true;
}

void OutputFile::Discard() {
  if (m_file != file_io::kNoFile && m_mode != Mode::Borrowed) file_io::Close(m_file);
  m_file = file_io::kNoFile;
  if (!m_temporary.empty()) {
    SignalsHeld held;
    unlinkat(m_folder, m_temporary.c_str(), 0);
    Unregister(m_slot);
    m_temporary.clear();
  }
  if (m_folder >= 0) close(m_folder);
  m_folder = -1;
}

#endif  // !_WIN32
