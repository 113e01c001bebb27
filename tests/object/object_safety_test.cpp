// The object form held to what a compiler's object of data guarantees a program: hardening
// properties kept, unused arrays dropped by the MSVC linkers while a second definition still
// fails, a shared library's arrays its own, linker-owned names refused, the index source clean
// under strict flags, and objects that cannot hold their inputs refused before a byte is written.
// A missing tool skips its case visibly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object/object_fixture.h"
#include "test_support.h"

namespace {

using namespace object_test;

// A program with no C library, so that only its own code and the object decide the properties:
// Debian's start files claim none.
struct PropertyCase {
  std::string label;
  std::string target;
  std::string compiler;
  std::string hardening;  // what asks the compiler for the property
  std::string report;     // what makes the linker fail on an object that lacks it
  std::string exit;       // assembly that ends the program
  std::string note;       // readelf -n's description of the program's property
};

void PrintTo(const PropertyCase& c, std::ostream* out) { *out << c.label; }

class GnuProperty : public testing::TestWithParam<PropertyCase> {};

TEST_P(GnuProperty, ProgramKeepsItsHardening) {
  const PropertyCase& c = GetParam();
  const std::string tool = c.compiler.substr(0, c.compiler.find(' '));
  if (!HasProgram(tool)) GTEST_SKIP() << tool << " is not installed";
  Fixture fixture;
  ASSERT_EQ(fixture.Quorvel("--target " + c.target + " -o data.o"), 0)
      << ReadFile(fixture.Path("quorvel.err"));
  WriteFile(fixture.Path("start.c"),
            "#include \"data.h\"\nvolatile char sink;\nvoid _start(void) {\n"
            "  sink = odd_txt[0];\n  __asm__ volatile(\"" +
                c.exit + "\");\n  for (;;) {}\n}\n");
  const std::string link = c.compiler + " " + c.hardening + " -nostdlib -static start.c data.o";
  ASSERT_EQ(Shell(fixture.In(link + " " + c.report + " -o prog 2> build.err")), 0)
      << ReadFile(fixture.Path("build.err"));
  ASSERT_EQ(Shell(fixture.In("readelf -n prog > notes")), 0);
  EXPECT_NE(ReadFile(fixture.Path("notes")).find(c.note), std::string::npos)
      << ReadFile(fixture.Path("notes"));
  // Without the hardening, nothing to warn about either.
  ASSERT_EQ(Shell(fixture.In(c.compiler + " -nostdlib -static start.c data.o -o plain "
                                          "2> plain.err")),
            0);
  EXPECT_EQ(ReadFile(fixture.Path("plain.err")), "");
}

INSTANTIATE_TEST_SUITE_P(
    Targets, GnuProperty,
    testing::Values(
        PropertyCase{"x86_64", "x86_64-linux-gnu", "gcc", "-fcf-protection",
                     "-Wl,-z,cet-report=error", "mov $60, %eax; xor %edi, %edi; syscall",
                     "x86 feature: IBT, SHSTK"},
        PropertyCase{"i386", "i686-linux-gnu", "gcc -m32", "-fcf-protection",
                     "-Wl,-z,cet-report=error", "mov $1, %eax; xor %ebx, %ebx; int $0x80",
                     "x86 feature: IBT, SHSTK"},
        PropertyCase{"aarch64", "aarch64-linux-gnu", "aarch64-linux-gnu-gcc",
                     "-mbranch-protection=standard", "-Wl,-z,force-bti -Wl,--fatal-warnings",
                     "mov x0, #0; mov x8, #93; svc #0", "AArch64 feature: BTI, PAC"}),
    [](const testing::TestParamInfo<PropertyCase>& info) { return info.param.label; });

// lld-link /OPT:REF keeps the array the program reads and drops the others; the same object
// twice is a duplicate definition, as two compilers' definitions of one name are.
TEST(MsvcComdat, OptRefDropsUnusedArraysAndDuplicatesFail) {
  for (const char* tool : {"clang", "lld-link"}) {
    if (!HasProgram(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  Fixture fixture;
  ASSERT_EQ(fixture.Quorvel("--target x86_64-pc-windows-msvc --size -o data.obj"), 0)
      << ReadFile(fixture.Path("quorvel.err"));
  WriteFile(fixture.Path("main.c"),
            "#include \"data.h\"\nint start(void) { return odd_txt[1] + (int)odd_txt_size; }\n");
  const std::string link =
      "clang --target=x86_64-pc-windows-msvc -c main.c -o main.obj && "
      "lld-link /entry:start /subsystem:console /nodefaultlib ";
  ASSERT_EQ(Shell(fixture.In(link + "/opt:ref /map:prog.map /out:prog.exe main.obj data.obj "
                                    "> build.err 2>&1")),
            0)
      << ReadFile(fixture.Path("build.err"));
  const std::string map = ReadFile(fixture.Path("prog.map"));
  EXPECT_NE(map.find(" odd_txt "), std::string::npos) << map;
  EXPECT_NE(map.find(" odd_txt_size "), std::string::npos) << map;
  for (const Input& input : Inputs()) {
    if (input.name == "odd_txt") continue;
    EXPECT_EQ(map.find(" " + input.name + " "), std::string::npos) << input.name << "\n" << map;
  }
  ASSERT_EQ(Shell(fixture.In("cp data.obj again.obj && " + link +
                             "/out:twice.exe main.obj data.obj again.obj > twice.err 2>&1")),
            1);
  EXPECT_NE(ReadFile(fixture.Path("twice.err")).find("duplicate symbol: odd_txt"),
            std::string::npos)
      << ReadFile(fixture.Path("twice.err"));
}

// A shared library built as libraries are (-fvisibility=hidden) links the object with hidden
// symbols: a program's array of the same name no longer replaces the library's data, and the
// library exports none of them.
TEST(ObjectVisibility, SharedLibraryKeepsItsArrays) {
  Fixture fixture;
  ASSERT_EQ(fixture.Quorvel("--target x86_64-linux-gnu --visibility hidden -o data.o"), 0)
      << ReadFile(fixture.Path("quorvel.err"));
  WriteFile(fixture.Path("lib.c"),
            "#include \"data.h\"\n"
            "__attribute__((visibility(\"default\"))) int library_byte(void) "
            "{ return odd_txt[0]; }\n");
  WriteFile(fixture.Path("main.c"),
            "int library_byte(void);\nconst char odd_txt[3] = { 'X', 'Y', 'Z' };\n"
            "int main(void) { return library_byte() == 'a' && odd_txt[0] == 'X' ? 0 : 1; }\n");
  ASSERT_EQ(Shell(fixture.In("gcc -shared -fPIC -fvisibility=hidden lib.c data.o -o libdata.so "
                             "&& gcc main.c -L. -ldata -Wl,-rpath,'$ORIGIN' -o prog "
                             "&& ./prog && nm -D --defined-only libdata.so > exported")),
            0);
  const std::string exported = ReadFile(fixture.Path("exported"));
  EXPECT_NE(exported.find(" library_byte\n"), std::string::npos) << exported;
  for (const Input& input : Inputs()) {
    EXPECT_EQ(exported.find(" " + input.name + "\n"), std::string::npos) << exported;
  }
  EXPECT_EQ(Shell(fixture.In(std::string(QUORVEL_CLI) +
                             " --visibility hidden -o data.c odd.txt 2> /dev/null")),
            2)
      << "only objects have it";
}

// A name that the linker or the start-up code owns is refused for every form and target family,
// by the rule for every name, before anything is written.
TEST(ObjectNames, LinkerOwnedNamesAreRefused) {
  struct Case {
    const char* options;
    const char* name;
  };
  const Case cases[] = {
      {"--form object --target x86_64-linux-gnu", "_end"},
      {"--form object --target i686-linux-gnu", "_etext"},
      {"--form object --target x86_64-pc-windows-msvc", "mainCRTStartup"},
      {"--form object --target i686-w64-mingw32", "_tls_used"},
      {"--form object --target aarch64-apple-darwin", "_mh_execute_header"},
      {"--form string", "etext"},
      {"--form array", "wWinMain"},
  };
  Fixture fixture;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(Shell(fixture.In(std::string(QUORVEL_CLI) + " " + c.options + " --name " + c.name +
                               " -o out odd.txt 2> err")),
              2);
    EXPECT_NE(ReadFile(fixture.Path("err"))
                  .find(std::string("gives the name '") + c.name +
                        "', a name of the C or POSIX library or of a "
                        "program's start"),
              std::string::npos)
        << ReadFile(fixture.Path("err"));
    EXPECT_FALSE(test_support::Exists(fixture.Path("out")));
  }
}

// The object form's index source compiles clean in C89 to C23 and C++11 to C++23 with gcc and
// clang, strict, with a key longer than C89's 509 characters.
TEST(ObjectIndexSource, CompilesUnderStrictFlags) {
  Fixture fixture;
  const std::string deep = "d/" + std::string(150, 'k') + "/" + std::string(150, 'l') + "/" +
                           std::string(150, 'm') + "/" + std::string(150, 'n');
  ASSERT_EQ(Shell(fixture.In("mkdir -p site/" + deep.substr(0, deep.rfind('/')) +
                             " && printf deep > site/" + deep + " && cp odd.txt empty site/")),
            0);
  ASSERT_EQ(Shell(fixture.In(std::string(QUORVEL_CLI) +
                             " --form object -r --root site --index data --size -o data.o site "
                             "2> quorvel.err")),
            0)
      << ReadFile(fixture.Path("quorvel.err"));
  const std::string strict = " -Wall -Wextra -pedantic-errors -Werror -c data.index.c -o x.o";
  std::vector<std::string> failed;
  for (const std::string compiler : {"gcc", "clang"}) {
    const std::string cxx = compiler == "gcc" ? "g++" : "clang++";
    for (const std::string standard : {"c89", "c99", "c11", "c17", "c2x"}) {
      if (Shell(fixture.In(compiler + " -std=" + standard + strict + " 2>> errors")) != 0) {
        failed.push_back(compiler + " -std=" + standard);
      }
    }
    for (const std::string standard : {"c++11", "c++14", "c++17", "c++20", "c++2b"}) {
      if (Shell(fixture.In(cxx + " -x c++ -std=" + standard +
                           " -Wold-style-cast -Wzero-as-null-pointer-constant" + strict +
                           " 2>> errors")) != 0) {
        failed.push_back(cxx + " -std=" + standard);
      }
    }
  }
  EXPECT_TRUE(failed.empty()) << testing::PrintToString(failed) << "\n"
                              << ReadFile(fixture.Path("errors"));
}

// Inputs whose object would pass what a format's 32-bit offsets hold: refused with exit 1 and a
// message, no object or header written. Sparse files, so that nothing of that size is written.
TEST(ObjectLimits, TooLargeForTheFormatIsRefused) {
  struct Case {
    const char* target;
    const char* sizes;  // the inputs' lengths
  };
  const Case cases[] = {
      {"x86_64-w64-mingw32", "4294967295"},          {"i686-linux-gnu", "4294967295"},
      {"aarch64-apple-darwin", "4294967000"},        {"i686-linux-gnu", "2621440000 2621440000"},
      {"i686-w64-mingw32", "2621440000 2621440000"},
  };
  Fixture fixture;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + c.sizes);
    std::string files;
    int i = 0;
    for (std::string rest = c.sizes; !rest.empty();) {
      const size_t space = rest.find(' ');
      const std::string file = "big" + std::to_string(i++);
      ASSERT_EQ(Shell(fixture.In("truncate -s " + rest.substr(0, space) + " " + file)), 0);
      files += " " + file;
      rest = space == std::string::npos ? "" : rest.substr(space + 1);
    }
    EXPECT_EQ(Shell(fixture.In(std::string(QUORVEL_CLI) + " --form object --target " + c.target +
                               " -o big.o" + files + " 2> err")),
              1);
    EXPECT_NE(ReadFile(fixture.Path("err")).find("more than its 32-bit offsets reach"),
              std::string::npos)
        << ReadFile(fixture.Path("err"));
    EXPECT_FALSE(test_support::Exists(fixture.Path("big.o")));
    EXPECT_FALSE(test_support::Exists(fixture.Path("big.h")));
    ASSERT_EQ(Shell(fixture.In("rm -f big? && ls -A > left")), 0);
    EXPECT_EQ(ReadFile(fixture.Path("left")).find("quorvel-"), std::string::npos) << "a stray file";
  }
}

}  // namespace
