#include "conversion/object/targets.h"

namespace {

// ELF machines (e_machine) and COFF machines (IMAGE_FILE_MACHINE_*).
constexpr uint16_t kEm386 = 3, kEmS390 = 22, kEmArm = 40, kEmX86_64 = 62, kEmAarch64 = 183,
                   kEmRiscv = 243;
constexpr uint16_t kCoffI386 = 0x14c, kCoffAmd64 = 0x8664, kCoffArm64 = 0xaa64;
// @feat.00 bit 0: the object is safe for SAFESEH, which the MSVC linkers require of every 32-bit
// x86 object by default; an object without exception handlers is.
constexpr uint32_t kCoffSafeSeh = 1;
// Mach-O CPU types and subtypes, and the oldest macOS each toolchain targets by default.
constexpr uint16_t kMachX86 = 7, kMachArm = 12;
// Data needs no particular system: each claims the first macOS of its processor, so that no
// linker finds the object newer than the program it links.
constexpr uint32_t kMachX86_64All = 3, kMachArm64All = 0, kMacos10_4 = 0x000a0400,
                   kMacos11 = 0x000b0000;

// What gcc and clang give a global array, as either compiler emits it (-O0 to -O3), so that our
// arrays are at least as aligned as one compiled from C. x86: the psABI's 16 bytes from 16 bytes
// (vector loads), 32 from 32 bytes because gcc up to 4.8 assumed that of every array, which
// gcc's -malign-data=compat keeps; gcc gives the smaller arrays their word. AArch64: gcc gives
// every array 8 and those of 16 bytes or more 16 (MSVC's rule for ARM64 gives less). ARM,
// RISC-V: gcc's word. s390x: the ABI keeps every symbol at an even address (LARL addresses
// halfwords), gcc 8 from 8 bytes.
constexpr ArrayAlignmentStep kX86_64Arrays[] = {{32, 32}, {16, 16}, {8, 8}, {0, 1}};
constexpr ArrayAlignmentStep kI386Arrays[] = {{32, 32}, {4, 4}, {0, 1}};
constexpr ArrayAlignmentStep kAarch64Arrays[] = {{16, 16}, {0, 8}};
constexpr ArrayAlignmentStep kArmArrays[] = {{0, 4}};
constexpr ArrayAlignmentStep kRiscvArrays[] = {{0, 8}};
constexpr ArrayAlignmentStep kS390xArrays[] = {{8, 8}, {0, 2}};

// GNU_PROPERTY_X86_FEATURE_1_AND: IBT and SHSTK. GNU_PROPERTY_AARCH64_FEATURE_1_AND: BTI, PAC
// and GCS.
constexpr GnuProperty kX86Features = {0xc0000002, 0x3}, kAarch64Features = {0xc0000000, 0x7},
                      kNoProperty = {0, 0};

// ARM: EABI version 5, what gcc and clang write. RISC-V: compressed instructions and the
// double-float ABI (lp64d), Debian's; lld refuses to mix objects of different float ABIs.
constexpr uint32_t kArmEabi5 = 0x05000000, kRiscvRvcDouble = 0x0005;

constexpr ObjectTarget kTargets[] = {
    {"x86_64-linux-gnu x86_64-pc-linux-gnu x86_64-unknown-linux-gnu", ObjectFormat::Elf, kEmX86_64,
     true, false, 0, "", 0, kX86_64Arrays, kX86Features},
    {"i686-linux-gnu i386-linux-gnu i686-pc-linux-gnu i686-unknown-linux-gnu", ObjectFormat::Elf,
     kEm386, false, false, 0, "", 0, kI386Arrays, kX86Features},
    {"aarch64-linux-gnu aarch64-unknown-linux-gnu", ObjectFormat::Elf, kEmAarch64, true, false, 0,
     "", 0, kAarch64Arrays, kAarch64Features},
    {"arm-linux-gnueabihf arm-linux-gnueabi armv7-unknown-linux-gnueabihf", ObjectFormat::Elf,
     kEmArm, false, false, kArmEabi5, "", 0, kArmArrays, kNoProperty},
    {"riscv64-linux-gnu riscv64gc-unknown-linux-gnu", ObjectFormat::Elf, kEmRiscv, true, false,
     kRiscvRvcDouble, "", 0, kRiscvArrays, kNoProperty},
    {"s390x-linux-gnu s390x-unknown-linux-gnu", ObjectFormat::Elf, kEmS390, true, true, 0, "", 0,
     kS390xArrays, kNoProperty},
    {"x86_64-w64-mingw32 x86_64-pc-windows-msvc x86_64-pc-windows-gnu", ObjectFormat::Coff,
     kCoffAmd64, true, false, 0, "", 0, kX86_64Arrays, kNoProperty},
    {"i686-w64-mingw32 i686-pc-windows-msvc i686-pc-windows-gnu", ObjectFormat::Coff, kCoffI386,
     false, false, kCoffSafeSeh, "_", 0, kI386Arrays, kNoProperty},
    {"aarch64-w64-mingw32 aarch64-pc-windows-msvc", ObjectFormat::Coff, kCoffArm64, true, false, 0,
     "", 0, kAarch64Arrays, kNoProperty},
    {"x86_64-apple-darwin x86_64-apple-macos", ObjectFormat::MachO, kMachX86, true, false,
     kMachX86_64All, "_", kMacos10_4, kX86_64Arrays, kNoProperty},
    {"aarch64-apple-darwin arm64-apple-darwin arm64-apple-macos", ObjectFormat::MachO, kMachArm,
     true, false, kMachArm64All, "_", kMacos11, kAarch64Arrays, kNoProperty},
};

bool Names(const ObjectTarget& target, std::string_view name) {
  std::string_view rest = target.names;
  while (!rest.empty()) {
    const size_t space = rest.find(' ');
    if (rest.substr(0, space) == name) return true;
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  }
  return false;
}

}  // namespace

const ObjectTarget* FindTarget(std::string_view name) {
  for (const ObjectTarget& target : kTargets) {
    if (Names(target, name)) return &target;
  }
  return nullptr;
}

#ifdef _WIN32
std::string_view WindowsMachineTarget();
#endif

const ObjectTarget* HostTarget() {
#if defined(__APPLE__) && defined(__x86_64__)
  return FindTarget("x86_64-apple-darwin");
#elif defined(__APPLE__) && defined(__aarch64__)
  return FindTarget("aarch64-apple-darwin");
#elif defined(_WIN32)
  // The machine, whatever the program's width (host_machine_win32.cpp).
  const std::string_view machine = WindowsMachineTarget();
  return machine.empty() ? nullptr : FindTarget(machine);
#elif defined(__linux__) && defined(__x86_64__)
  return FindTarget("x86_64-linux-gnu");
#elif defined(__linux__) && defined(__i386__)
  return FindTarget("i686-linux-gnu");
#elif defined(__linux__) && defined(__aarch64__)
  return FindTarget("aarch64-linux-gnu");
#elif defined(__linux__) && defined(__arm__)
  return FindTarget("arm-linux-gnueabihf");
#elif defined(__linux__) && defined(__riscv) && __riscv_xlen == 64
  return FindTarget("riscv64-linux-gnu");
#elif defined(__linux__) && defined(__s390x__)
  return FindTarget("s390x-linux-gnu");
#else
  return nullptr;
#endif
}

std::string KnownTargets() {
  std::string list;
  for (const ObjectTarget& target : kTargets) {
    if (!list.empty()) list += ", ";
    list += target.Name();
  }
  return list;
}
