// Preloaded into every emulated i386 Wine process. qemu-user leaves the trap number of a signal
// frame at -1, and Wine's i386 signal handlers derive the Windows exception from it: without
// this, an access violation is raised as an illegal instruction (and Wine's own page-fault
// handling, such as growing thread stacks, never runs). Fills in what the processor would
// have reported, from the signal's code, before Wine's handler sees the frame.
//
// Built with clang's i386 target against the private root's libc alone; no i386 headers exist
// on the host, so the i386 Linux ABI's layouts are spelled out here.

typedef struct {
  int signo, errnum, code;
} SignalInfo;  // siginfo_t: the leading fields

typedef void (*Handler)(int, SignalInfo*, void*);

typedef struct {
  Handler handler;
  unsigned long mask[32];
  int flags;
  void (*restorer)(void);
} SignalAction;  // glibc's struct sigaction on i386

enum {
  kSigFpe = 8,
  kSigSegv = 11,
  kSigInfo = 4,            // SA_SIGINFO
  kSegvFromKernel = 0x80,  // SI_KERNEL: a general protection fault, not a page fault
  kFpeIntDivide = 1,
  kGregsOffset = 20,  // ucontext_t.uc_mcontext.gregs: after uc_flags, uc_link, uc_stack
  kRegTrapNo = 12,
  kTrapDivide = 0,
  kTrapProtection = 13,
  kTrapPageFault = 14,
};

#define RTLD_NEXT ((void*)-1)
void* dlsym(void* handle, const char* name);

static Handler g_handlers[65];

static void FillTrapNumber(int signal, SignalInfo* info, void* context) {
  int* trapNo = (int*)((char*)context + kGregsOffset) + kRegTrapNo;
  if (*trapNo == -1) {
    if (signal == kSigSegv) {
      *trapNo = info->code == kSegvFromKernel ? kTrapProtection : kTrapPageFault;
    } else if (signal == kSigFpe && info->code == kFpeIntDivide) {
      *trapNo = kTrapDivide;
    }
  }
  g_handlers[signal](signal, info, context);
}

int sigaction(int signal, const SignalAction* action, SignalAction* old) {
  typedef int (*Sigaction)(int, const SignalAction*, SignalAction*);
  static Sigaction real;
  if (!real) real = (Sigaction)dlsym(RTLD_NEXT, "sigaction");

  const Handler previous = signal > 0 && signal < 65 ? g_handlers[signal] : 0;
  SignalAction wrapped;
  if (action && (signal == kSigSegv || signal == kSigFpe)) {
    if (action->flags & kSigInfo) {
      wrapped = *action;
      wrapped.handler = FillTrapNumber;
      g_handlers[signal] = action->handler;
      action = &wrapped;
    } else {
      g_handlers[signal] = 0;
    }
  }
  const int result = real(signal, action, old);
  if (old && old->handler == FillTrapNumber) old->handler = previous;
  return result;
}
