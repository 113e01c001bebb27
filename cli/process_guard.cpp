#include "cli/process_guard.h"

#include "conversion/conversion.h"

#ifdef _WIN32

// The temporary of a file output is removed by the system when the process ends, however it
// ends (a console Ctrl+C or close included).
void PrepareProcess() {}

#else

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnEndingSignal(int signal) {
  RemoveUnfinishedOutput();
  // Ends the process with the signal's own status, as its default action would.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

}  // namespace

void PrepareProcess() {
  for (int fd = 0; fd <= 2; ++fd) {
    // A closed standard stream is taken, so that no file opened later becomes it (an output
    // that is also standard input would be read as it grows). open() takes the lowest free
    // descriptor: fd itself. Standard output is opened for reading only, so that writing to it
    // still fails as writing to a closed descriptor does, and the run says so.
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      (void)open("/dev/null", fd == 1 ? O_RDONLY : O_RDWR);
    }
  }
  signal(SIGXFSZ, SIG_IGN);
  // --compress and --web hold a temporary open per input until the job ends: a folder of more
  // files than the usual soft limit of 1024 descriptors takes the hard limit, as the system
  // allows any process to.
  struct rlimit files {};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  for (const int ending : kEndingSignals) {
    struct sigaction previous {};
    sigaction(ending, nullptr, &previous);
    // A signal ignored by whoever started us (nohup, say) stays ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigfillset(&action.sa_mask);
    sigaction(ending, &action, nullptr);
  }
}

#endif
