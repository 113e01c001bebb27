// The object form read back by the targets' own tools: linked into a program that writes every
// array back (x86-64 ELF here; i386, AArch64, ARM, RISC-V 64 and s390x ELF under qemu-user;
// x86-64 and i386 COFF under Wine, i386 under the emulated 32-bit one), and, for every target,
// each section's bytes, the symbols and the size objects taken out of the object with binutils
// and compared with the inputs. A missing tool skips its case visibly.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "object/object_fixture.h"
#include "test_support.h"

namespace {

using namespace object_test;
using namespace std::string_literals;
using test_support::ReadFile;
using test_support::WriteFile;

// What the program checks beyond the bytes.
struct Expect {
  bool terminator = false;
  int alignment = 0;
  bool index = false;  // data_find gives each array by its file's name, and nothing for others
};

// How a program writes a file, starts and ends: through the C library, or, with no C runtime
// (lld-link), through the Windows API.
struct Host {
  std::string preamble;  // defines put(name, data, size), nonzero on failure
  std::string entry;
  std::string exit;  // ends the program with `bad` as its status
};

const Host kCLibrary = {
    "#include <stdio.h>\n#include <stdint.h>\n"
    "static int put(const char* name, const void* data, size_t size) {\n"
    "  FILE* f = fopen(name, \"wb\");\n"
    "  return f == NULL || fwrite(data, 1, size, f) != size || fclose(f) != 0;\n}\n",
    "int main(void)", "return bad;"};

const Host kWindowsApi = {
    "__declspec(dllimport) void __stdcall ExitProcess(unsigned);\n"
    "__declspec(dllimport) void* __stdcall CreateFileA(const char*, unsigned, unsigned, void*, "
    "unsigned, unsigned, void*);\n"
    "__declspec(dllimport) int __stdcall WriteFile(void*, const void*, unsigned, unsigned*, "
    "void*);\n"
    "__declspec(dllimport) int __stdcall CloseHandle(void*);\n"
    "static int put(const char* name, const void* data, size_t size) {\n"
    "  unsigned written = 0;\n"
    "  void* f = CreateFileA(name, 0x40000000, 0, 0, 2, 0x80, 0);\n"
    "  return f == (void*)-1 || !WriteFile(f, data, (unsigned)size, &written, 0) ||\n"
    "         written != size || !CloseHandle(f);\n}\n",
    "void start(void)", "ExitProcess(bad);"};

// A C (and C++) program that writes every array to NAME.out, through the header quorvel wrote
// (data.h), and fails unless sizeof, the size objects, the terminator, the alignment of arrays
// and size objects, and each array's address of its own agree. It also sums every array in a
// loop that an optimizing compiler reads with vector loads, as aligned as the array's length
// lets it assume: a misaligned array crashes it.
std::string Program(const Expect& expect, const std::string& target, const Host& host = kCLibrary) {
  // The compiler assumes every object as aligned as its type and length want, and would fold a
  // plain check away: the address goes through a volatile first.
  std::string text = "#include \"data.h\"\n" + host.preamble +
                     "static size_t offset(const void* p, size_t alignment) {\n"
                     "  volatile size_t address = (size_t)p;\n  return address % alignment;\n}\n" +
                     host.entry + " {\n  int bad = 0;\n";
  std::vector<std::string> names;
  for (const Input& input : Inputs()) {
    const std::string& n = input.name;
    names.push_back(n);
    names.push_back("&" + n + "_size");
    const size_t declared = DeclaredLength(input, expect.terminator);
    text += "  { typedef char exact[sizeof " + n + " == " + std::to_string(declared) +
            " ? 1 : -1]; (void)sizeof(exact); }\n";
    text += "  bad |= " + n + "_size != " + std::to_string(input.bytes.size()) + ";\n";
    text += "  bad |= put(\"" + n + ".out\", " + n + ", " + n + "_size);\n";
    if (expect.terminator) text += "  bad |= " + n + "[" + n + "_size] != 0;\n";
    if (input.bytes.empty()) text += "  bad |= " + n + "[0] != 0;\n";
    const size_t alignment = std::max<size_t>(expect.alignment, AbiAlignment(target, declared));
    text += "  bad |= offset(" + n + ", " + std::to_string(alignment) + ") != 0;\n";
    text += "  bad |= offset(&" + n + "_size, sizeof(size_t)) != 0;\n";
    unsigned long sum = 0;
    for (const char byte : input.bytes) sum += static_cast<unsigned char>(byte);
    text += "  { unsigned long sum = 0; size_t i; for (i = 0; i < sizeof " + n +
            "; ++i) sum += (unsigned char)" + n + "[i]; bad |= sum != " + std::to_string(sum) +
            "UL; }\n";
    if (expect.index) {
      const std::string found = "data_find(\"" + input.file + "\")";
      text += "  bad |= " + found + " == NULL || " + found + "->data != (const void*)" + n +
              " || " + found + "->size != " + std::to_string(input.bytes.size()) + ";\n";
    }
  }
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = i + 1; j < names.size(); ++j) {
      text += "  bad |= (const void*)" + names[i] + " == (const void*)" + names[j] + ";\n";
    }
  }
  if (expect.index) text += "  bad |= data_count != 4 || data_find(\"all\") != NULL;\n";
  return text + "  " + host.exit + "\n}\n";
}

void ExpectWrittenBack(const Fixture& fixture) {
  for (const Input& input : Inputs()) {
    EXPECT_EQ(ReadFile(fixture.Path(input.name + ".out")), input.bytes) << input.name;
  }
}

struct LinkCase {
  std::string label;
  std::string options;  // quorvel's, besides --form object --target --size
  std::string build;    // compiles main.c and links data.o into prog
  std::string prepare;  // run on data.o first; empty for nothing
  std::string needs;    // a program the case needs
  Expect expect;
  std::string target = "x86_64-linux-gnu";
  std::string emulator;  // runs prog on another processor (qemu-user); empty to run it here
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.label; }

// Each target's own compiler and linker, and the program run: natively on x86-64, under
// qemu-user for the other processors (linked statically, so that no target root is needed).
class LinkAndRun : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkAndRun, WritesEveryArrayBack) {
  const LinkCase& c = GetParam();
  for (const std::string& program : {c.needs, c.emulator}) {
    if (!program.empty() && !HasProgram(program)) GTEST_SKIP() << program << " is not installed";
  }
  if (!c.emulator.empty() && !CanLink(c.build)) {
    GTEST_SKIP() << c.build << " cannot link a program here (no C library for " << c.target
                 << ": scripts/setup.sh installs it)";
  }
  Fixture fixture;
  ASSERT_EQ(fixture.Quorvel("--target " + c.target + " --size -o data.o " + c.options), 0)
      << ReadFile(fixture.Path("quorvel.err"));
  WriteFile(fixture.Path("main.c"), Program(c.expect, c.target));
  if (!c.prepare.empty()) {
    ASSERT_EQ(Shell(fixture.In(c.prepare)), 0) << c.prepare;
  }
  const std::string sources = c.expect.index ? " main.c data.index.c" : " main.c";
  ASSERT_EQ(Shell(fixture.In(c.build + sources + " -x none data.o -o prog 2>build.err")), 0)
      << ReadFile(fixture.Path("build.err"));
  EXPECT_EQ(ReadFile(fixture.Path("build.err")), "") << "the linker warned";
  ASSERT_EQ(Shell(fixture.In(c.emulator.empty() ? "./prog" : c.emulator + " ./prog")), 0);
  ExpectWrittenBack(fixture);
}

INSTANTIATE_TEST_SUITE_P(
    X86_64, LinkAndRun,
    testing::Values(
        LinkCase{"gcc_bfd", "", "gcc"},
        LinkCase{"gcc_gold", "", "gcc -fuse-ld=gold", "", "ld.gold"},
        // clang -O3 reads the arrays with aligned vector loads.
        LinkCase{"clang_lld", "", "clang -O3 -fuse-ld=lld", "", "ld.lld"},
        LinkCase{"gxx_index", "--index data", "g++ -x c++", "", "", {false, 0, true}},
        LinkCase{"clangxx_lld", "", "clang++ -x c++ -fuse-ld=lld", "", "ld.lld"},
        LinkCase{"gcc_lto_gc_sections_index",
                 "--index data",
                 "gcc -flto -O2 -Wl,--gc-sections",
                 "",
                 "",
                 {false, 0, true}},
        LinkCase{"strip_unneeded", "", "gcc", "strip --strip-unneeded data.o"},
        LinkCase{"ld_r", "", "gcc", "ld -r -o merged.o data.o && mv merged.o data.o"},
        LinkCase{"align_nul", "--align 4096 --nul", "gcc", "", "", {true, 4096}},
        LinkCase{"align_lld", "--align 16", "clang -O3 -fuse-ld=lld", "", "ld.lld", {false, 16}},
        LinkCase{"clang_pie_O3", "--nul", "clang -O3 -fPIE -pie", "", "", {true}}),
    [](const testing::TestParamInfo<LinkCase>& info) { return info.param.label; });

// A program for another processor: linked statically by `compiler`, run by qemu-user; it also
// finds each array through the index's C source.
LinkCase CrossCase(const std::string& label, const std::string& target, const std::string& compiler,
                   const std::string& options, Expect expect) {
  LinkCase c{label, options + " --index data", compiler + " -static", "",
             compiler.substr(0, compiler.find(' '))};
  c.expect = expect;
  c.expect.index = true;
  c.target = target;
  c.emulator = "qemu-" + label;
  return c;
}

// Debian's cross compilers, and gcc -m32 for i386; s390x is the big-endian one, whose size
// objects the program reads in its own byte order.
INSTANTIATE_TEST_SUITE_P(
    Cross, LinkAndRun,
    testing::Values(
        CrossCase("i386", "i686-linux-gnu", "gcc -m32", "--align 32", {false, 32}),
        CrossCase("aarch64", "aarch64-linux-gnu", "aarch64-linux-gnu-gcc", "--align 4096 --nul",
                  {true, 4096}),
        CrossCase("arm", "arm-linux-gnueabihf", "arm-linux-gnueabihf-gcc", "--align 8", {false, 8}),
        CrossCase("riscv64", "riscv64-linux-gnu", "riscv64-linux-gnu-gcc", "--align 64 --nul",
                  {true, 64}),
        CrossCase("s390x", "s390x-linux-gnu", "s390x-linux-gnu-gcc", "--align 16", {false, 16})),
    [](const testing::TestParamInfo<LinkCase>& info) { return info.param.label; });

// The program uses one array: the linker drops the sections of the others, and keeps the one.
TEST(ObjectGcSections, DropsTheArraysNotUsed) {
  Fixture fixture;
  ASSERT_EQ(fixture.Quorvel("--target x86_64-linux-gnu --size -o data.o"), 0);
  WriteFile(fixture.Path("main.c"),
            "#include <stdio.h>\n#include \"data.h\"\n"
            "int main(void) { return fwrite(odd_txt, 1, sizeof odd_txt, stdout) != 3; }\n");
  ASSERT_EQ(Shell(fixture.In("gcc -Wl,--gc-sections main.c data.o -o prog > out 2>&1 && "
                             "./prog > out && nm prog > symbols")),
            0);
  EXPECT_EQ(ReadFile(fixture.Path("out")), "abc");
  const std::string symbols = ReadFile(fixture.Path("symbols"));
  EXPECT_NE(symbols.find(" odd_txt\n"), std::string::npos) << symbols;
  EXPECT_EQ(symbols.find("random_bin"), std::string::npos) << symbols;
  EXPECT_EQ(symbols.find("all_bytes"), std::string::npos) << symbols;
}

// What each target's object must hold, written down from the formats' rules.
struct ObjectCase {
  std::string target;
  std::string machine;  // as readelf or objdump names it
  std::string section;  // the prefix of each array's section
  std::string symbol;   // the prefix of each symbol
  int sizeWidth;        // size_t's bytes
  bool bigEndian;
  std::string link;   // links data.o with the program; empty where no linker is here
  std::string needs;  // the program that reads the object
};

void PrintTo(const ObjectCase& c, std::ostream* out) { *out << c.target; }

class ObjectContents : public testing::TestWithParam<ObjectCase> {};

TEST_P(ObjectContents, HoldsEachArrayAndSize) {
  const ObjectCase& c = GetParam();
  if (!HasProgram(c.needs)) GTEST_SKIP() << c.needs << " is not installed";
  const bool elf = c.section == ".rodata.";
  Fixture fixture;
  ASSERT_EQ(fixture.Quorvel("--target " + c.target + " --size --nul -o data.o"), 0)
      << ReadFile(fixture.Path("quorvel.err"));
  const std::string reader = elf ? "readelf -W -h -S -s data.o" : c.needs + " -h -t data.o";
  ASSERT_EQ(Shell(fixture.In(reader + " > info 2> warnings")), 0);
  EXPECT_EQ(ReadFile(fixture.Path("warnings")), "");
  if (HasProgram("llvm-readobj")) {  // LLVM's reader is stricter about some fields
    ASSERT_EQ(Shell(fixture.In("llvm-readobj --all data.o > /dev/null 2> warnings")), 0);
    EXPECT_EQ(ReadFile(fixture.Path("warnings")), "");
  }
  const std::string info = ReadFile(fixture.Path("info"));
  EXPECT_NE(info.find(c.machine), std::string::npos) << info;
  for (const Input& input : Inputs()) {
    const std::string data = c.section + input.name;
    const std::string size = data + "_size";
    ASSERT_EQ(Shell(fixture.In("objcopy --dump-section '" + data + "=" + input.name +
                               ".out' --dump-section '" + size + "=" + input.name +
                               ".size' data.o dump.o")),
              0)
        << data;
    EXPECT_EQ(ReadFile(fixture.Path(input.name + ".out")), input.bytes + '\0') << data;
    EXPECT_EQ(ReadFile(fixture.Path(input.name + ".size")),
              SizeBytes(input.bytes.size(), c.sizeWidth, c.bigEndian))
        << size;
    // The symbol's line: ELF's "1: 0000000000000000   513 OBJECT  GLOBAL DEFAULT    1 NAME",
    // COFF's "[4](sec  3)(fl 0x00)(ty    0)(scl   2) (nx 0) 0x00000000 NAME".
    const std::string symbol = LineEndingIn(info, " " + c.symbol + input.name);
    EXPECT_NE(symbol.find(elf ? std::to_string(input.bytes.size() + 1) + " OBJECT  GLOBAL"
                              : "(scl   2) (nx 0) 0x"),
              std::string::npos)
        << symbol;
    // Each section read-only, the array's as aligned as its target's compilers align it and
    // the size object's to its width.
    const size_t arrayAlignment = AbiAlignment(c.target, DeclaredLength(input, true));
    for (const auto& [section, alignment] :
         {std::pair(data, arrayAlignment), std::pair(size, size_t(c.sizeWidth))}) {
      if (elf) {
        // readelf -S: "[ 1] NAME PROGBITS address offset size entsize FLAGS link info ALIGN".
        std::istringstream line(LineContaining(info, " " + section + " "));
        std::vector<std::string> fields{std::istream_iterator<std::string>(line), {}};
        ASSERT_GE(fields.size(), 4u) << section;
        EXPECT_EQ(fields[fields.size() - 4], "A") << section << ": allocated, not writable";
        EXPECT_EQ(fields.back(), std::to_string(alignment)) << section;
      } else {
        // objdump -h: the section's alignment (a power of two), then its flags on the next line.
        const size_t header = info.find(" " + section + " ");
        ASSERT_NE(header, std::string::npos) << section;
        EXPECT_EQ(info.substr(info.find("2**", header), 61),
                  "2**" + std::to_string(Log2(alignment)) +
                      "\n                  CONTENTS, ALLOC, LOAD, READONLY, DATA\n")
            << section;
      }
    }
  }
  if (!elf && HasProgram("llvm-readobj")) {
    // Every section a COMDAT of its one symbol, which no second definition may replace.
    ASSERT_EQ(Shell(fixture.In("llvm-readobj --sections --symbols data.o > comdat")), 0);
    const std::string comdat = ReadFile(fixture.Path("comdat"));
    EXPECT_EQ(Count(comdat, "IMAGE_SCN_LNK_COMDAT"), 2 * Inputs().size()) << comdat;
    EXPECT_EQ(Count(comdat, "Selection: NoDuplicates"), 2 * Inputs().size()) << comdat;
    EXPECT_EQ(Count(comdat, "IMAGE_SCN_MEM_WRITE"), 0u) << comdat;
  }
  if (!c.link.empty()) {
    ASSERT_EQ(Shell(fixture.In("printf '#include \"data.h\"\\nint main(void) { return "
                               "random_bin[0] + (int)random_bin_size; }\\n' > main.c && " +
                               c.link + " main.c data.o -o prog 2> build.err")),
              0)
        << ReadFile(fixture.Path("build.err"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ObjectContents,
    testing::Values(
        ObjectCase{"x86_64-linux-gnu", "Advanced Micro Devices X86-64", ".rodata.", "", 8, false,
                   "gcc", "readelf"},
        ObjectCase{"i686-linux-gnu", "Intel 80386", ".rodata.", "", 4, false, "", "readelf"},
        ObjectCase{"aarch64-linux-gnu", "AArch64", ".rodata.", "", 8, false, "", "readelf"},
        ObjectCase{"arm-linux-gnueabihf", "Machine:                           ARM", ".rodata.", "",
                   4, false, "", "readelf"},
        ObjectCase{"riscv64-linux-gnu", "RISC-V", ".rodata.", "", 8, false, "", "readelf"},
        ObjectCase{"s390x-linux-gnu", "IBM S/390", ".rodata.", "", 8, true, "", "readelf"},
        ObjectCase{"x86_64-w64-mingw32", "pe-x86-64", ".rdata$", "", 8, false,
                   "x86_64-w64-mingw32-gcc", "x86_64-w64-mingw32-objdump"},
        ObjectCase{"i686-w64-mingw32", "pe-i386", ".rdata$", "_", 4, false, "i686-w64-mingw32-gcc",
                   "i686-w64-mingw32-objdump"},
        ObjectCase{"aarch64-pc-windows-msvc", "aarch64", ".rdata$", "", 8, false, "", "objdump"}),
    [](const testing::TestParamInfo<ObjectCase>& info) {
      std::string label = info.param.target;
      for (char& c : label) c = c == '-' ? '_' : c;
      return label;
    });

// --static: local symbols, which readelf accepts only after the table's global ones are counted
// out (sh_info), and which another file cannot link to.
TEST(ObjectStatic, SymbolsAreLocal) {
  Fixture fixture;
  ASSERT_EQ(fixture.Quorvel("--target x86_64-linux-gnu --static --size -o data.o"), 0);
  EXPECT_FALSE(test_support::Exists(fixture.Path("data.h"))) << "a header of nothing to link";
  ASSERT_EQ(Shell(fixture.In("readelf -W -s data.o > info 2> warnings")), 0);
  EXPECT_EQ(ReadFile(fixture.Path("warnings")), "");
  const std::string info = ReadFile(fixture.Path("info"));
  for (const Input& input : Inputs()) {
    EXPECT_NE(LineEndingIn(info, " " + input.name).find(" OBJECT  LOCAL "), std::string::npos)
        << info;
  }
  EXPECT_EQ(info.find("GLOBAL"), std::string::npos) << info;
  WriteFile(fixture.Path("main.c"),
            "extern const char odd_txt[3];\nint main(void) { return odd_txt[0]; }\n");
  EXPECT_NE(Shell(fixture.In("gcc main.c data.o -o prog > /dev/null 2>&1")), 0);
}

// Random inputs and options on every ELF and COFF target: each array's section holds its bytes
// (and the terminator), at the alignment asked for, and each size object its length in the
// target's width and byte order.
TEST(ObjectProperty, RandomInputsAndOptions) {
  if (!HasProgram("objdump")) GTEST_SKIP() << "objdump is not installed";
  struct Target {
    const char* name;
    const char* section;
    int sizeWidth;
    bool bigEndian;
  };
  const Target targets[] = {
      {"x86_64-linux-gnu", ".rodata.", 8, false},   {"i686-linux-gnu", ".rodata.", 4, false},
      {"aarch64-linux-gnu", ".rodata.", 8, false},  {"arm-linux-gnueabihf", ".rodata.", 4, false},
      {"riscv64-linux-gnu", ".rodata.", 8, false},  {"s390x-linux-gnu", ".rodata.", 8, true},
      {"x86_64-w64-mingw32", ".rdata$", 8, false},  {"i686-w64-mingw32", ".rdata$", 4, false},
      {"aarch64-w64-mingw32", ".rdata$", 8, false},
  };
  std::mt19937 random(1217);
  for (int round = 0; round < 18; ++round) {
    const Target& target = targets[round % std::size(targets)];
    const bool terminator = random() % 2 == 0;
    const bool sizes = random() % 2 == 0;
    const int alignment = 1 << (random() % 13);
    test_support::TempDir dir;
    std::vector<std::string> contents(1 + random() % 4);
    std::string files;
    for (size_t i = 0; i < contents.size(); ++i) {
      contents[i].resize(random() % 3 == 0 ? 0 : random() % 150000);
      for (char& byte : contents[i]) byte = static_cast<char>(random());
      WriteFile(dir.Path("in" + std::to_string(i)), contents[i]);
      files += " in" + std::to_string(i);
    }
    const std::string options = std::string("--target ") + target.name + " --align " +
                                std::to_string(alignment) + (terminator ? " --nul" : "") +
                                (sizes ? " --size" : "") + (random() % 2 ? " --static" : "");
    SCOPED_TRACE(options);
    const std::string in = "cd '" + dir.Root().string() + "' && ";
    ASSERT_EQ(Shell(in + QUORVEL_CLI + " --form object -o data.o " + options + files +
                    " && objdump -h data.o > sections"),
              0);
    const std::string sections = ReadFile(dir.Path("sections"));
    for (size_t i = 0; i < contents.size(); ++i) {
      const std::string name = "in" + std::to_string(i);
      const std::string data = target.section + name;
      std::string dump = "--dump-section '" + data + "=" + name + ".out'";
      if (sizes) dump += " --dump-section '" + data + "_size=" + name + ".size'";
      ASSERT_EQ(Shell(in + "objcopy " + dump + " data.o dump.o"), 0) << data;
      // An empty input is one 0 byte, terminated or not.
      const std::string tail = terminator || contents[i].empty() ? "\0"s : ""s;
      EXPECT_EQ(ReadFile(dir.Path(name + ".out")), contents[i] + tail);
      if (sizes) {
        EXPECT_EQ(ReadFile(dir.Path(name + ".size")),
                  SizeBytes(contents[i].size(), target.sizeWidth, target.bigEndian));
      }
      const size_t header = sections.find(" " + data + " ");
      ASSERT_NE(header, std::string::npos) << data;
      const int log = Log2(
          std::max<size_t>(alignment, AbiAlignment(target.name, contents[i].size() + tail.size())));
      EXPECT_EQ(sections.substr(sections.find("2**", header), 3 + std::to_string(log).size() + 1),
                "2**" + std::to_string(log) + "\n")
          << data;
    }
  }
}

// Mach-O cannot run here: the object is read back with the LLVM tools, and linked with ld64.lld,
// whose -dead_strip keeps the arrays the program uses and drops the others.
struct MachOCase {
  std::string target;
  std::string cpu;      // llvm-readobj's CpuType
  std::string compile;  // clang's target for the program
  std::string link;     // ld64.lld's -arch and -platform_version
};

void PrintTo(const MachOCase& c, std::ostream* out) { *out << c.target; }

class MachO : public testing::TestWithParam<MachOCase> {};

TEST_P(MachO, HoldsEachArrayAndLinks) {
  const MachOCase& c = GetParam();
  for (const char* tool : {"llvm-readobj", "llvm-objcopy", "llvm-nm", "ld64.lld-14", "clang"}) {
    if (!HasProgram(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  Fixture fixture;
  ASSERT_EQ(fixture.Quorvel("--target " + c.target + " --size -o data.o"), 0)
      << ReadFile(fixture.Path("quorvel.err"));
  ASSERT_EQ(Shell(fixture.In("llvm-readobj --file-headers data.o > info 2> warnings && "
                             "llvm-objcopy --dump-section __TEXT,__const=const data.o dump.o && "
                             "llvm-nm data.o > symbols")),
            0);
  EXPECT_EQ(ReadFile(fixture.Path("warnings")), "");
  EXPECT_NE(ReadFile(fixture.Path("info")).find("CpuType: " + c.cpu), std::string::npos);
  // The one section: each array as aligned as its target's compilers align it (an empty one a 0
  // byte), then its size, 8-aligned.
  std::string expected;
  const auto pad = [&expected](size_t alignment) {
    expected.resize((expected.size() + alignment - 1) / alignment * alignment, '\0');
  };
  for (const Input& input : Inputs()) {
    pad(AbiAlignment(c.target, DeclaredLength(input, false)));
    expected += input.bytes.empty() ? "\0"s : input.bytes;
    pad(8);
    expected += SizeBytes(input.bytes.size(), 8, false);
  }
  EXPECT_EQ(ReadFile(fixture.Path("const")), expected);
  const std::string table = ReadFile(fixture.Path("symbols"));
  for (const Input& input : Inputs()) {
    EXPECT_NE(table.find(" S _" + input.name + "\n"), std::string::npos) << table;
  }
  WriteFile(fixture.Path("main.c"),
            "#include \"data.h\"\n"
            "int main(void) { return odd_txt[0] + (int)random_bin_size; }\n");
  ASSERT_EQ(Shell(fixture.In("clang --target=" + c.compile +
                             " -c main.c -o main.o && ld64.lld-14 " + c.link +
                             " -e _main -dead_strip -o prog main.o data.o 2> build.err "
                             "&& llvm-nm prog > linked")),
            0)
      << ReadFile(fixture.Path("build.err"));
  EXPECT_EQ(ReadFile(fixture.Path("build.err")), "");
  const std::string linked = ReadFile(fixture.Path("linked"));
  EXPECT_NE(linked.find(" _odd_txt\n"), std::string::npos) << linked;
  EXPECT_NE(linked.find(" _random_bin_size\n"), std::string::npos) << linked;
  EXPECT_EQ(linked.find(" _all_bytes\n"), std::string::npos) << linked;
  EXPECT_EQ(linked.find(" _random_bin\n"), std::string::npos) << linked;
  // A library's own symbols: private externs, which no dynamic library exports.
  ASSERT_EQ(fixture.Quorvel("--target " + c.target + " --visibility hidden -o hidden.o"), 0);
  ASSERT_EQ(Shell(fixture.In("llvm-nm -m hidden.o > hidden")), 0);
  EXPECT_NE(ReadFile(fixture.Path("hidden")).find(") private external _odd_txt\n"),
            std::string::npos)
      << ReadFile(fixture.Path("hidden"));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, MachO,
    // Programs for the oldest macOS their linkers take: an object that claims a newer one is
    // warned about, which -fatal_warnings makes an error.
    testing::Values(MachOCase{"x86_64-apple-darwin", "X86-64", "x86_64-apple-macos10.9",
                              "-arch x86_64 -platform_version macos 10.9 10.9 -fatal_warnings"},
                    MachOCase{"aarch64-apple-darwin", "Arm64", "arm64-apple-macos11",
                              "-arch arm64 -platform_version macos 11.0 11.0 -fatal_warnings"}),
    [](const testing::TestParamInfo<MachOCase>& info) {
      return info.param.target.substr(0, info.param.target.find('-'));
    });

// COFF linked by mingw-w64 and run under Wine: the bytes come back through a Windows program,
// which also finds each array through the index's C source. i386 names carry a leading
// underscore, which its compiler adds to the program's references.
struct CoffCase {
  std::string target;
  std::string options;  // quorvel's, besides --form object --target --size
  Expect expect;
  bool emulated;  // 32-bit: runs under the emulated Wine
};

void PrintTo(const CoffCase& c, std::ostream* out) { *out << c.target; }

class ObjectCoff : public testing::TestWithParam<CoffCase> {};

TEST_P(ObjectCoff, WritesEveryArrayBackUnderWine) {
  const CoffCase& c = GetParam();
  const std::string compiler = c.target + "-gcc";
  for (const std::string& tool : {compiler, std::string("clang")}) {
    if (!HasProgram(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const std::string wine = WineCommand(c.emulated);
  if (wine.empty()) GTEST_SKIP() << WineMissing(c.emulated);
  Fixture fixture;
  ASSERT_EQ(fixture.Quorvel("--target " + c.target + " --size -o data.obj " + c.options), 0)
      << ReadFile(fixture.Path("quorvel.err"));
  WriteFile(fixture.Path("main.c"), Program(c.expect, c.target));
  // The program compiled by clang -O3, which reads the arrays with aligned vector loads, and
  // linked by mingw-w64, whose C library clang does not find by itself.
  ASSERT_EQ(Shell(fixture.In("clang --target=" + c.target + " -O3 -c main.c -o main.o && " +
                             compiler + " main.o data.index.c data.obj -o prog.exe 2>build.err")),
            0)
      << ReadFile(fixture.Path("build.err"));
  EXPECT_EQ(ReadFile(fixture.Path("build.err")), "") << "the linker warned";
  ASSERT_EQ(Shell(fixture.In(wine)), 0);
  ExpectWrittenBack(fixture);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ObjectCoff,
    testing::Values(
        CoffCase{"x86_64-w64-mingw32", "--align 32 --index data", {false, 32, true}, false},
        CoffCase{"i686-w64-mingw32", "--align 64 --nul --index data", {true, 64, true}, true}),
    [](const testing::TestParamInfo<CoffCase>& info) {
      return info.param.target.substr(0, info.param.target.find('-'));
    });

// The MSVC way: lld-link, no C runtime, against mingw-w64's import library where the program
// calls the system. x86-64 and i386 run under Wine and write their arrays back; ARM64 only links.
struct MsvcCase {
  std::string label;
  std::string target;
  std::string importLibrary;  // kernel32's, for the program that runs; empty to only link
  bool emulated = false;      // 32-bit: runs under the emulated Wine
  std::string linkOptions;
};

void PrintTo(const MsvcCase& c, std::ostream* out) { *out << c.label; }

class MsvcLink : public testing::TestWithParam<MsvcCase> {};

TEST_P(MsvcLink, LinksWithLldLink) {
  const MsvcCase& c = GetParam();
  const bool runs = !c.importLibrary.empty();
  const std::string wine = WineCommand(c.emulated);
  for (const std::string tool : {"clang", "lld-link"}) {
    if (!HasProgram(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  if (runs && wine.empty()) GTEST_SKIP() << WineMissing(c.emulated);
  if (runs && !test_support::Exists(c.importLibrary)) GTEST_SKIP() << "no " << c.importLibrary;
  Fixture fixture;
  ASSERT_EQ(fixture.Quorvel("--target " + c.target + " --size -o data.obj"), 0)
      << ReadFile(fixture.Path("quorvel.err"));
  const std::string program = runs ? Program({}, c.target, kWindowsApi)
                                   : "#include \"data.h\"\nint start(void) { return random_bin[0] "
                                     "+ (int)random_bin_size; }\n";
  WriteFile(fixture.Path("main.c"), program);
  ASSERT_EQ(Shell(fixture.In(
                "clang --target=" + c.target + " -O3 -c main.c -o main.obj && " +
                "lld-link /entry:start /subsystem:console /nodefaultlib /out:prog.exe " +
                c.linkOptions + " main.obj data.obj " + c.importLibrary + " > build.err 2>&1")),
            0)
      << ReadFile(fixture.Path("build.err"));
  EXPECT_EQ(ReadFile(fixture.Path("build.err")), "");
  if (!runs) return;
  ASSERT_EQ(Shell(fixture.In(wine)), 0);
  ExpectWrittenBack(fixture);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, MsvcLink,
    testing::Values(MsvcCase{"x86_64", "x86_64-pc-windows-msvc",
                             "/usr/x86_64-w64-mingw32/lib/libkernel32.a"},
                    // Linked as MSVC links i386, /safeseh on: the data's object says it is safe.
                    MsvcCase{"i686", "i686-pc-windows-msvc"},
                    // mingw-w64's import library does not say so: to run, /safeseh is off.
                    MsvcCase{"i686_run", "i686-pc-windows-msvc",
                             "/usr/i686-w64-mingw32/lib/libkernel32.a", true, "/safeseh:no"},
                    MsvcCase{"aarch64", "aarch64-pc-windows-msvc"}),
    [](const testing::TestParamInfo<MsvcCase>& info) { return info.param.label; });

// The command line's side: an unknown target lists the known ones and writes nothing; the
// header goes beside the object unless named.
TEST(ObjectCommandLine, UnknownTargetIsAUsageError) {
  Fixture fixture;
  EXPECT_EQ(fixture.Quorvel("--target vax-dec-vms -o data.o"), 2);
  const std::string error = ReadFile(fixture.Path("quorvel.err"));
  EXPECT_NE(error.find("unknown target 'vax-dec-vms'"), std::string::npos) << error;
  EXPECT_NE(error.find("x86_64-linux-gnu"), std::string::npos) << error;
  EXPECT_NE(error.find("i686-w64-mingw32"), std::string::npos) << error;
  EXPECT_FALSE(test_support::Exists(fixture.Path("data.o")));
  EXPECT_FALSE(test_support::Exists(fixture.Path("data.h")));
  EXPECT_EQ(Shell(fixture.In(std::string(QUORVEL_CLI) +
                             " --target x86_64-linux-gnu odd.txt 2>/dev/null")),
            2)
      << "--target without the object form";
}

// Standard input through a pipe (its length is known only once read whole) and an input that
// cannot be opened: the second is reported and left out, the first linked and read back.
TEST(ObjectCommandLine, PipeAndMissingInput) {
  Fixture fixture;
  const std::string noise = ReadFile(fixture.Path("random.bin"));
  ASSERT_EQ(Shell(fixture.In("cat random.bin | " + std::string(QUORVEL_CLI) +
                             " --form object --target x86_64-linux-gnu --size --prefix p_ -o "
                             "data.o - missing.bin odd.txt 2> quorvel.err")),
            1);
  EXPECT_EQ(ReadFile(fixture.Path("quorvel.err")),
            "quorvel: missing.bin: No such file or directory (skipped)\n");
  EXPECT_NE(ReadFile(fixture.Path("data.h")).find("extern const char p_stdin[70001];"),
            std::string::npos);
  WriteFile(fixture.Path("main.c"),
            "#include <stdio.h>\n#include \"data.h\"\n"
            "int main(void) { return fwrite(p_stdin, 1, p_stdin_size, stdout) != 70001 ||\n"
            "  fwrite(p_odd_txt, 1, sizeof p_odd_txt, stdout) != 3; }\n");
  ASSERT_EQ(Shell(fixture.In("gcc main.c data.o -o prog && ./prog > out")), 0);
  EXPECT_EQ(ReadFile(fixture.Path("out")), noise + "abc");
}

TEST(ObjectCommandLine, HeaderBesideTheObject) {
  Fixture fixture;
  ASSERT_EQ(fixture.Quorvel("--target x86_64-linux-gnu"), 0);
  EXPECT_TRUE(test_support::Exists(fixture.Path("hex.o")));
  const std::string header = ReadFile(fixture.Path("hex.h"));
  EXPECT_NE(header.find("extern const char all_bytes[512];"), std::string::npos) << header;
  ASSERT_EQ(fixture.Quorvel("--target i686-w64-mingw32 --static --type \"unsigned char\""), 0);
  EXPECT_TRUE(test_support::Exists(fixture.Path("hex.obj")));
  ASSERT_EQ(fixture.Quorvel("--target x86_64-linux-gnu --type uint8_t -o out/x.o --header y.h"), 1)
      << "the folder out/ does not exist";
  ASSERT_EQ(fixture.Quorvel("--target x86_64-linux-gnu --type uint8_t -o x.o --header y.h"), 0);
  EXPECT_NE(ReadFile(fixture.Path("y.h")).find("extern const uint8_t odd_txt[3];"),
            std::string::npos);
  EXPECT_FALSE(test_support::Exists(fixture.Path("x.h")));
  // A device has no folder of its own to put a header in: none is written.
  ASSERT_EQ(fixture.Quorvel("--target x86_64-linux-gnu -o /dev/null"), 0);
  EXPECT_FALSE(test_support::Exists("/dev/null.h"));
}

}  // namespace
