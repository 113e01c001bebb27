// What the object form's tests share: the inputs, a scratch folder that quorvel runs in, the
// alignment rule written down from the targets' ABIs, and ways to read tools' output.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace object_test {

using test_support::ReadFile;
using test_support::WriteFile;

struct Input {
  std::string file;
  std::string name;  // the array's name, by the naming rule
  std::string bytes;
};

inline std::vector<Input> Inputs() {
  std::string all;
  for (int value = 0; value < 256; ++value) all += static_cast<char>(value);
  std::mt19937 random(20261216);
  std::string noise(70001, '\0');  // more than one read block, and an odd length
  for (char& byte : noise) byte = static_cast<char>(random());
  // Arrays after ones of odd length, and the empty one just before an array that needs no
  // alignment and does not begin with 0: a zero-length empty array would share its address.
  return {{"random.bin", "random_bin", noise},
          {"empty", "empty", ""},
          {"odd.txt", "odd_txt", "abc"},
          {"all_bytes", "all_bytes", all + all}};
}

// The length an array is declared with: an empty input is one 0 byte.
inline size_t DeclaredLength(const Input& input, bool terminator) {
  return std::max<size_t>(input.bytes.size() + (terminator ? 1 : 0), 1);
}

// The alignment that a target's compilers give a global array of `length` bytes (gcc and clang,
// at every -O), which code compiled against the header may rely on: x86-64's psABI gives 16 from
// 16 bytes, and gcc 32 from 32; gcc gives i386 arrays 4 from 4 bytes and 32 from 32, AArch64's 8
// and 16 from 16, ARM's 4, RISC-V's 8; s390x keeps every symbol even, gcc gives 8 from 8 bytes.
inline size_t AbiAlignment(const std::string& target, size_t length) {
  const std::string cpu = target.substr(0, target.find('-'));
  if (cpu == "x86_64") return length >= 32 ? 32 : length >= 16 ? 16 : length >= 8 ? 8 : 1;
  if (cpu == "i686") return length >= 32 ? 32 : length >= 4 ? 4 : 1;
  if (cpu == "aarch64" || cpu == "arm64") return length >= 16 ? 16 : 8;
  if (cpu == "arm") return 4;
  if (cpu == "riscv64") return 8;
  if (cpu == "s390x") return length >= 8 ? 8 : 2;
  ADD_FAILURE() << "no alignment rule for " << target;
  return 1;
}

using test_support::Shell;

inline bool HasProgram(const std::string& program) {
  return Shell("command -v " + program + " >/dev/null 2>&1") == 0;
}

// A compiler may be there without the C library it links against (gcc -m32, a cross gcc).
inline bool CanLink(const std::string& build) {
  return Shell("echo 'int main(void){return 0;}' | " + build +
               " -x c - -o /dev/null 2>/dev/null") == 0;
}

// The inputs written to a scratch folder, and quorvel run there on them.
class Fixture {
 public:
  Fixture() {
    for (const Input& input : Inputs()) WriteFile(m_dir.Path(input.file), input.bytes);
  }
  std::string In(const std::string& command) const {
    return "cd '" + m_dir.Root().string() + "' && " + command;
  }
  int Quorvel(const std::string& arguments) const {
    std::string files;
    for (const Input& input : Inputs()) files += " " + input.file;
    return Shell(
        In(std::string(QUORVEL_CLI) + " --form object " + arguments + files + " 2>quorvel.err"));
  }
  std::string Path(const std::string& name) const { return m_dir.Path(name); }

 private:
  test_support::TempDir m_dir;
};

inline std::string SizeBytes(unsigned long long value, int width, bool bigEndian) {
  std::string bytes;
  for (int i = 0; i < width; ++i) {
    const int shift = 8 * (bigEndian ? width - 1 - i : i);
    bytes += static_cast<char>((value >> shift) & 0xff);
  }
  return bytes;
}

// The first line of `text` that holds `part`; empty when there is none.
inline std::string LineContaining(const std::string& text, const std::string& part) {
  const size_t at = text.find(part);
  if (at == std::string::npos) return {};
  const size_t start = text.rfind('\n', at) + 1;
  return text.substr(start, text.find('\n', at) - start);
}

inline size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

inline int Log2(size_t value) {
  int log = 0;
  while ((size_t{1} << log) < value) ++log;
  return log;
}

// The line of `text` that ends in `end`; empty when there is none.
inline std::string LineEndingIn(const std::string& text, const std::string& end) {
  const size_t at = text.find(end + "\n");
  if (at == std::string::npos) return {};
  const size_t start = text.rfind('\n', at) + 1;
  return text.substr(start, at + end.size() - start);
}

// Runs prog.exe in the fixture's folder under Wine, in a Wine prefix of its own: the host's 64-bit
// Wine, or the emulated one that also runs 32-bit programs (scripts/setup-win32-runtime.sh).
// Empty when that Wine is not here.
inline std::string WineCommand(bool emulated) {
  const std::string runtime = QUORVEL_WINE32_RUNTIME;
  const std::string wine = emulated ? runtime + "/wine/lib/wine/wine64" : "/usr/lib/wine/wine64";
  if (emulated ? !test_support::Exists(runtime + "/ready") : !HasProgram(wine)) return {};
  // A program that crashes may leave Wine's debugger waiting: the run is bounded.
  return "WINEPREFIX=\"$PWD/wine\" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' " +
         (emulated ? "WINEDLLPATH='" + runtime + "/root/usr/lib/i386-linux-gnu/wine' " : "") +
         "timeout 600 " + wine + " prog.exe > /dev/null 2>&1";
}

inline std::string WineMissing(bool emulated) {
  return emulated ? "no emulated 32-bit Wine in " QUORVEL_WINE32_RUNTIME
                    " (scripts/setup.sh prepares it; name another with "
                    "-DQUORVEL_WINE_RUNTIME=DIR)"
                  : "wine64 is not installed";
}

}  // namespace object_test
