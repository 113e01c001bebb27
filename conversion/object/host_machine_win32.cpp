// Compiled on every system (source globs take it too); only Windows has anything here.
#ifdef _WIN32

#include <windows.h>

#include <string_view>

// The machine Windows runs on, not the program's own width: the 32-bit program runs on 64-bit
// Windows under WOW64 (also on ARM64, emulated), where the programs built are x86-64 or ARM64.
std::string_view WindowsMachineTarget() {
  USHORT process = IMAGE_FILE_MACHINE_UNKNOWN;
  USHORT native = IMAGE_FILE_MACHINE_UNKNOWN;
  // Windows 10 version 1709 and later; the only call that tells ARM64 from x86-64 to a program
  // emulated there.
  using IsWow64Process2Call = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
  const auto isWow64Process2 = reinterpret_cast<IsWow64Process2Call>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process2")));
  if (isWow64Process2 == nullptr || !isWow64Process2(GetCurrentProcess(), &process, &native)) {
    SYSTEM_INFO system;
    GetNativeSystemInfo(&system);
    native =
        system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64   ? IMAGE_FILE_MACHINE_AMD64
        : system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64 ? IMAGE_FILE_MACHINE_ARM64
        : system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_INTEL
            ? IMAGE_FILE_MACHINE_I386
            : IMAGE_FILE_MACHINE_UNKNOWN;
  }
  switch (native) {
    case IMAGE_FILE_MACHINE_AMD64:
      return "x86_64-w64-mingw32";
    case IMAGE_FILE_MACHINE_ARM64:
      return "aarch64-w64-mingw32";
    case IMAGE_FILE_MACHINE_I386:
      return "i686-w64-mingw32";
    default:
      return {};
  }
}

#endif  // _WIN32
