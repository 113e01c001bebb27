// Faults of a program reach it as the exceptions Windows raises for them, so that a crash of the
// program under test is reported as the crash it is. The 32-bit build runs emulated, where the
// processor's trap number has to be supplied before Wine's handler sees the signal.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

namespace {

EXCEPTION_RECORD g_caught;
DWORD g_faultingThread;

// Each fault happens on a thread of its own; the handler records it and sends the thread on to
// this end instead of the faulting instruction. Exceptions of other threads are not its business:
// taking them would hide a fault of the test itself.
void EndFaultingThread() { ExitThread(0); }

LONG CALLBACK RecordAndLeave(EXCEPTION_POINTERS* pointers) {
  if (GetCurrentThreadId() != g_faultingThread) return EXCEPTION_CONTINUE_SEARCH;
  g_caught = *pointers->ExceptionRecord;
#ifdef _WIN64
  pointers->ContextRecord->Rip = reinterpret_cast<DWORD64>(&EndFaultingThread);
#else
  pointers->ContextRecord->Eip = reinterpret_cast<DWORD>(&EndFaultingThread);
#endif
  return EXCEPTION_CONTINUE_EXECUTION;
}

constexpr std::uintptr_t kUnmapped = 0x30;
// Read at run time, so the compiler neither sees nor warns about the bad pointer.
volatile std::uintptr_t g_unmapped = kUnmapped;
volatile int g_zero = 0;

DWORD WINAPI ReadUnmapped(void*) { return *reinterpret_cast<volatile int*>(g_unmapped); }
DWORD WINAPI WriteUnmapped(void*) {
  *reinterpret_cast<volatile int*>(g_unmapped) = 1;
  return 0;
}
DWORD WINAPI DivideByZero(void*) { return 7 / g_zero; }

struct Fault {
  const char* name;
  LPTHREAD_START_ROUTINE run;
  DWORD code;
  DWORD parameters;  // 2 for access violations: read (0) or write (1), and the address
  ULONG_PTR writeFlag;
};

TEST(Exceptions, FaultsArriveAsWindowsRaisesThem) {
  PVOID handler = AddVectoredExceptionHandler(1, RecordAndLeave);
  ASSERT_NE(handler, nullptr);
  const Fault faults[] = {
      {"read of an unmapped address", ReadUnmapped, EXCEPTION_ACCESS_VIOLATION, 2, 0},
      {"write to an unmapped address", WriteUnmapped, EXCEPTION_ACCESS_VIOLATION, 2, 1},
      {"integer division by zero", DivideByZero, EXCEPTION_INT_DIVIDE_BY_ZERO, 0, 0},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    g_caught = EXCEPTION_RECORD{};
    HANDLE thread =
        CreateThread(nullptr, 0, fault.run, nullptr, CREATE_SUSPENDED, &g_faultingThread);
    ASSERT_NE(thread, nullptr);
    ResumeThread(thread);
    ASSERT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
    CloseHandle(thread);

    EXPECT_EQ(g_caught.ExceptionCode, fault.code)
        << std::hex << "code 0x" << g_caught.ExceptionCode;
    ASSERT_EQ(g_caught.NumberParameters, fault.parameters);
    if (fault.parameters == 2) {
      EXPECT_EQ(g_caught.ExceptionInformation[0], fault.writeFlag);
      EXPECT_EQ(g_caught.ExceptionInformation[1], kUnmapped);
    }
  }
  RemoveVectoredExceptionHandler(handler);
}

}  // namespace
