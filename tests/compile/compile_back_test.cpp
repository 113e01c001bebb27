// What quorvel writes, compiled by real compilers into a program that writes every array back:
// the bytes must be the inputs' own, in C and C++, with trigraphs on and off. Compilers that are
// missing skip their case visibly; cross compilers only compile, with the sizes checked there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "test_support.h"

namespace {

using test_support::ReadFile;
using test_support::WriteFile;

struct Input {
  std::string name;  // file name in the fixture folder; its identifier must be unique
  std::string bytes;
};

// Lines whose printable column ends in a splice, in every shape the compilers know, placed both
// before another data line and before the footer; and names that end the path comment that way.
std::vector<Input> Inputs() {
  std::vector<Input> inputs = {
      {"backslash_at_end", "AB\\"},
      {"backslashes", "AB\\xyzA\\\\\\\\\\\\\\"},
      {"backslash_then_unprintable", "\\\x01\xFF\\ \x7F\\\t\t\\\\\x80 "},
      {"trigraph", "x?\?/yz?\?/?\?/\\?\?/\\"},
      // `{ }`, a zero-length array (an extension of gcc and clang); one 0 byte for builds
      {"empty", ""},
      {"trigraph_split", "?\?/?\?/?\?/"},
      // A backslash is a separator for the identifier, so these are named `_` and `__`: the
      // second is a reserved name, which the options for builds refuse (they take a prefix).
      {"tail\\ ", "path ends in a backslash and a space\\"},
      {"tail\\\t\t", "path ends in a backslash and tabs"},
      {"tail??", "?\?/"},
  };
  std::string all;
  for (int value = 0; value < 256; ++value) all += static_cast<char>(value);
  inputs.push_back({"all_bytes", all + all});
  std::mt19937 random(20261216);
  std::string noise(96 * 1024, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  inputs.push_back({"random.bin", noise});
  // Printable text with many backslashes: lines end in one far more often than in noise.
  std::string text(16 * 1024, '\0');
  for (char& byte : text) byte = "ab\\ ?/\x01"[random() % 7];
  inputs.push_back({"backslash_text", text});
  return inputs;
}

struct Compiler {
  std::string label;
  std::string command;  // reads writer.c, or writer.c as C++ through -x c++
  bool runs;            // builds a program that runs here, or only compiles
  bool cxx;             // compiles as C++
  bool iso;             // -pedantic-errors: only the forms for builds
};

void PrintTo(const Compiler& compiler, std::ostream* out) { *out << compiler.command; }

std::vector<Compiler> Compilers() {
  const std::string cxx = " -x c++ -std=c++11 -Wno-narrowing";
  return {
      {"gcc_c99", "gcc -std=c99", true, false, false},
      {"gcc_c11", "gcc -std=c11", true, false, false},
      {"gcc_gnu17", "gcc -std=gnu17", true, false, false},
      {"clang_c99", "clang -std=c99", true, false, false},
      {"clang_c11", "clang -std=c11", true, false, false},
      {"clang_gnu17", "clang -std=gnu17", true, false, false},
      {"gxx_cxx11", "g++" + cxx, true, true, false},
      {"gxx_cxx11_trigraphs", "g++" + cxx + " -trigraphs", true, true, false},
      {"clangxx_cxx11", "clang++" + cxx, true, true, false},
      {"clangxx_cxx11_trigraphs", "clang++" + cxx + " -trigraphs", true, true, false},
      {"gcc_c99_pedantic", "gcc -std=c99 -pedantic-errors", true, false, true},
      {"clang_c11_pedantic", "clang -std=c11 -pedantic-errors", true, false, true},
      {"gxx_cxx11_pedantic", "g++" + cxx + " -pedantic-errors", true, true, true},
      {"clangxx_cxx17_pedantic", "clang++ -x c++ -std=c++17 -Wno-narrowing -pedantic-errors", true,
       true, true},
      {"mingw64_gcc_c99", "x86_64-w64-mingw32-gcc -std=c99", false, false, false},
      {"mingw32_gxx_cxx11", "i686-w64-mingw32-g++" + cxx, false, true, false},
  };
}

bool HasProgram(const std::string& command) {
  const std::string program = command.substr(0, command.find(' '));
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

using test_support::Shell;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// One way of converting, and what the writer must expect of it.
struct Mode {
  std::string label;
  std::vector<std::string> arguments;
  std::string prefix;        // --prefix
  bool sizeSymbols = false;  // --size
  bool terminator = false;   // --nul
  int alignment = 0;         // --align
  bool cxx = true;           // compiles as C++ (the string form needs --nul there)
};

// Any option for builds (all but the classic modes, which give only -n and --no-comments).
bool ForBuilds(const Mode& mode) {
  for (const std::string& argument : mode.arguments) {
    if (argument.rfind("--", 0) == 0 && argument != "--no-comments") return true;
  }
  return false;
}

std::vector<Mode> Modes() {
  const std::string uchar = "unsigned char";
  return {
      {"n16_comments", {"-n", "16"}},
      {"n1_comments", {"-n", "1"}},
      {"n7_comments", {"-n", "7"}},
      {"n800_comments", {"-n", "800"}},
      {"n16_plain", {"-n", "16", "--no-comments"}},
      {"array_uchar_size_static_align_nul",
       {"--type", uchar, "--size", "--static", "--align", "64", "--nul", "--prefix", "a_"},
       "a_",
       true,
       true,
       64},
      // Options for builds that leave every value at its default still make an empty input
      // one 0 byte, which ISO C takes.
      {"array_defaults_for_builds",
       {"--form", "array", "--type", "char", "--prefix", "d_", "-n", "3"},
       "d_"},
      {"array_uint8_prefix_align",
       {"--type", "uint8_t", "--prefix", "p_", "--align", "4096", "-n", "7", "--no-comments"},
       "p_",
       false,
       false,
       4096},
      {"array_schar_size_nul_n1",
       {"--type", "signed char", "--size", "--nul", "-n", "1", "--prefix", "c_"},
       "c_",
       true,
       true},
      {"string_uchar_size",
       {"--form", "string", "--type", uchar, "--size", "--prefix", "u_"},
       "u_",
       true,
       false,
       0,
       false},
      {"string_n1_static_align_prefix",
       {"--form", "string", "-n", "1", "--static", "--align", "32", "--prefix", "s_"},
       "s_",
       false,
       false,
       32,
       false},
      {"string_n800_uint8_size_nul",
       {"--form", "string", "-n", "800", "--type", "uint8_t", "--size", "--nul", "--no-comments",
        "--prefix", "n_"},
       "n_",
       true,
       true},
      {"string_char_nul_static",
       {"--form", "string", "--nul", "--static", "-n", "5", "--prefix", "z_"},
       "z_",
       false,
       true},
  };
}

bool WarningFree(const Mode& mode) {
  for (const std::string& argument : mode.arguments) {
    if (argument == "string" || argument == "unsigned char" || argument == "uint8_t") return true;
  }
  return false;
}

// A program that includes the output, checks each array's size at compile time (so that a
// cross compiler proves at least that much), its size symbol, terminator and alignment when it
// runs, and writes every array's data to standard output.
std::string Writer(const std::vector<Input>& inputs, const Mode& mode) {
  std::string text = "#include <stdio.h>\n#include <stdint.h>\n#include \"arrays.inc\"\n";
  std::string body;
  for (const Input& input : inputs) {
    const std::string name = ArrayName(input.name, mode.prefix);
    const std::string size = std::to_string(input.bytes.size());
    // One byte more for the terminator, or for an empty input with an option for builds.
    const bool extra = mode.terminator || (input.bytes.empty() && ForBuilds(mode));
    text += "typedef char size_of_" + name + "[sizeof " + name + " == " + size + " + " +
            (extra ? "1" : "0") + " ? 1 : -1];\n";
    if (mode.sizeSymbols) body += "  if (" + name + "_size != " + size + ") return 2;\n";
    if (mode.terminator) body += "  if (" + name + "[" + size + "] != 0) return 3;\n";
    if (mode.alignment != 0) {
      body += "  if ((uintptr_t)" + name + " % " + std::to_string(mode.alignment) +
              " != 0) return 4;\n";
    }
    body += "  fwrite(" + name + ", 1, " + size + ", stdout);\n";
  }
  return text + "int main(void) {\n" + body + "  return fflush(stdout) != 0;\n}\n";
}

class CompileBack : public ::testing::TestWithParam<Compiler> {
 protected:
  static void SetUpTestSuite() {
    s_dir = new test_support::TempDir;
    for (const Input& input : Inputs()) {
      s_inputs.push_back(input);
      WriteFile(s_dir->Path(input.name), input.bytes);
    }
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
    s_inputs.clear();
  }

  static test_support::TempDir* s_dir;
  static std::vector<Input> s_inputs;
};

test_support::TempDir* CompileBack::s_dir = nullptr;
std::vector<Input> CompileBack::s_inputs;

TEST_P(CompileBack, ArraysHoldTheInputsBytes) {
  const Compiler& compiler = GetParam();
  if (!HasProgram(compiler.command)) GTEST_SKIP() << compiler.command << " is not installed";

  std::vector<Input> inputs;
  std::string expected;
  for (const Input& input : s_inputs) {
    inputs.push_back(input);
    expected += input.bytes;
  }

  const std::string work = s_dir->Path(compiler.label);
  std::filesystem::create_directories(work);
  for (const Mode& mode : Modes()) {
    if (compiler.cxx && !mode.cxx) continue;
    // Values of 0x80 and more in char arrays draw a warning each, which gcc takes seconds per
    // thousand to print under -pedantic: those compilers check the forms for builds.
    if (compiler.iso && !WarningFree(mode)) continue;
    SCOPED_TRACE(mode.label);
    WriteFile(work + "/writer.c", Writer(inputs, mode));
    std::string convert = Quoted(QUORVEL_CLI) + " -o " + Quoted(work + "/arrays.inc");
    for (const std::string& argument : mode.arguments) convert += " " + Quoted(argument);
    for (const Input& input : inputs) convert += " " + Quoted(s_dir->Path(input.name));
    ASSERT_EQ(Shell(convert), 0) << convert;

    const std::string log = work + "/compile.log";
    const std::string built = work + (compiler.runs ? "/writer" : "/writer.o");
    const std::string compile = compiler.command + " -I" + Quoted(work) +
                                (compiler.runs ? " -o " : " -c -o ") + Quoted(built) + " " +
                                Quoted(work + "/writer.c") + " 2>" + Quoted(log);
    ASSERT_EQ(Shell(compile), 0) << compile << "\n" << ReadFile(log);
    if (!compiler.runs) continue;
    const std::string written = work + "/written.bin";
    ASSERT_EQ(Shell(Quoted(built) + " >" + Quoted(written)), 0);
    const std::string back = ReadFile(written);
    ASSERT_EQ(back.size(), expected.size());
    EXPECT_TRUE(back == expected) << "the arrays differ from the inputs";
  }
}

INSTANTIATE_TEST_SUITE_P(Compilers, CompileBack, ::testing::ValuesIn(Compilers()),
                         [](const auto& info) { return info.param.label; });

}  // namespace

namespace {

// A C++ program sees the arrays only through the header: the output is compiled on its own, as
// C and, where the form allows, as C++ (the header gives the arrays external linkage there).
struct CompilerPair {
  std::string c, cxx;
};

void PrintTo(const CompilerPair& pair, std::ostream* out) { *out << pair.c << " and " << pair.cxx; }

class CompileBackThroughHeader : public ::testing::TestWithParam<CompilerPair> {};

TEST_P(CompileBackThroughHeader, CxxProgramLinksTheSeparateSource) {
  const CompilerPair& pair = GetParam();
  if (!HasProgram(pair.c) || !HasProgram(pair.cxx)) {
    GTEST_SKIP() << pair.c << " or " << pair.cxx << " is not installed";
  }
  struct Form {
    std::string label;
    std::vector<std::string> arguments;
    bool terminator;
    bool asCxx;  // the output compiles as C++ too
  };
  const Form forms[] = {
      {"array_uchar", {"--type", "unsigned char", "--align", "16"}, false, true},
      {"array_uint8_nul", {"--type", "uint8_t", "--nul", "--no-comments"}, true, true},
      {"string_uchar", {"--form", "string", "--type", "unsigned char"}, false, false},
      {"string_uint8_nul", {"--form", "string", "--type", "uint8_t", "--nul"}, true, true},
  };
  test_support::TempDir dir;
  std::vector<Input> inputs;
  std::string expected;
  for (const Input& input : Inputs()) {
    inputs.push_back(input);
    expected += input.bytes;
    WriteFile(dir.Path(input.name), input.bytes);
  }
  // Several pieces of input, each formatted and placed on its own.
  std::mt19937 random(3);
  std::string large(400 * 1024 + 3, '\0');
  for (char& byte : large) byte = static_cast<char>(random() % 3 == 0 ? random() : 'a');
  inputs.push_back({"large", large});
  expected += large;
  WriteFile(dir.Path("large"), large);
  std::string user = "#include <stdio.h>\n#include \"arrays.h\"\n";
  std::string body;
  for (const Input& input : inputs) {
    const std::string name = ArrayName(input.name, "h_");
    // An empty input is one 0 byte, declared so, with a size of 0.
    user += "static_assert(sizeof " + name +
            " == " + (input.bytes.empty() ? "1" : std::to_string(input.bytes.size()) + " + EXTRA") +
            ", \"exact size\");\n";
    body += "  if (" + name + "_size != " + std::to_string(input.bytes.size()) + ") return 2;\n";
    body += "  fwrite(" + name + ", 1, " + name + "_size, stdout);\n";
  }
  WriteFile(dir.Path("user.cpp"), user + "int main() {\n" + body + "  return 0;\n}\n");

  for (const Form& form : forms) {
    for (const bool sourceAsCxx : {false, true}) {
      if (sourceAsCxx && !form.asCxx) continue;
      SCOPED_TRACE(pair.cxx + " " + form.label + (sourceAsCxx ? " source as C++" : ""));
      const std::string source = dir.Path(sourceAsCxx ? "arrays.cpp" : "arrays.c");
      std::string convert = Quoted(QUORVEL_CLI) + " --size --prefix h_ --header " +
                            Quoted(dir.Path("arrays.h")) + " -o " + Quoted(source);
      for (const std::string& argument : form.arguments) convert += " " + Quoted(argument);
      for (const Input& input : inputs) convert += " " + Quoted(dir.Path(input.name));
      ASSERT_EQ(Shell(convert), 0) << convert;

      const std::string log = Quoted(dir.Path("compile.log"));
      const std::string object = Quoted(dir.Path("arrays.o"));
      const std::string compileSource =
          (sourceAsCxx ? pair.cxx + " -std=c++11 -Wno-narrowing" : pair.c + " -std=c99") +
          " -pedantic-errors -c -o " + object + " " + Quoted(source) + " 2>" + log;
      ASSERT_EQ(Shell(compileSource), 0) << compileSource << "\n"
                                         << ReadFile(dir.Path("compile.log"));
      const std::string program = Quoted(dir.Path("user"));
      const std::string link =
          pair.cxx + " -std=c++11 -pedantic-errors -DEXTRA=" + (form.terminator ? "1" : "0") +
          " -o " + program + " " + Quoted(dir.Path("user.cpp")) + " " + object + " 2>" + log;
      ASSERT_EQ(Shell(link), 0) << link << "\n" << ReadFile(dir.Path("compile.log"));
      ASSERT_EQ(Shell(program + " >" + Quoted(dir.Path("written.bin"))), 0);
      EXPECT_TRUE(ReadFile(dir.Path("written.bin")) == expected);
    }
  }
}

// Without --nul, a literal cannot fill an array of its own length in C++: compiling the string
// form as C++ stops with a message saying what to do, rather than giving a longer array.
TEST_P(CompileBackThroughHeader, StringFormAsCxxStopsWithAReason) {
  const std::string& cxx = GetParam().cxx;
  if (!HasProgram(cxx)) GTEST_SKIP() << cxx << " is not installed";
  test_support::TempDir dir;
  WriteFile(dir.Path("x.bin"), "xyz");
  const std::string source = Quoted(dir.Path("x.cpp"));
  ASSERT_EQ(
      Shell(Quoted(QUORVEL_CLI) + " --form string -o " + source + " " + Quoted(dir.Path("x.bin"))),
      0);
  const std::string log = dir.Path("compile.log");
  EXPECT_NE(Shell(cxx + " -c -o /dev/null " + source + " 2>" + Quoted(log)), 0);
  EXPECT_NE(ReadFile(log).find("compile this file as C"), std::string::npos) << ReadFile(log);
}

INSTANTIATE_TEST_SUITE_P(Compilers, CompileBackThroughHeader,
                         ::testing::Values(CompilerPair{"gcc", "g++"},
                                           CompilerPair{"clang", "clang++"}),
                         [](const auto& info) { return info.param.c; });

}  // namespace

namespace {

// The rule for names is real: converted without the options for builds (a warning only), what it
// refuses breaks a program. gcc's GNU modes predefine `linux` (its ISO modes do not), and an
// array named `time` takes the program's calls of time(), which then jump into its data.
TEST(NameRule, RefusedNamesBreakAProgram) {
  if (!HasProgram("gcc")) GTEST_SKIP() << "gcc is not installed";
  test_support::TempDir dir;
  const std::string log = Quoted(dir.Path("compile.log"));
  WriteFile(dir.Path("linux"), "x");
  const std::string source = Quoted(dir.Path("linux.c"));
  ASSERT_EQ(
      Shell(Quoted(QUORVEL_CLI) + " -o " + source + " " + Quoted(dir.Path("linux")) + " 2>" + log),
      0);
  EXPECT_EQ(Shell("gcc -std=c17 -c -o /dev/null " + source + " 2>" + log), 0) << ReadFile(log);
  EXPECT_NE(Shell("gcc -std=gnu17 -c -o /dev/null " + source + " 2>" + log), 0);

  WriteFile(dir.Path("time"), std::string(64, '\xC3'));
  WriteFile(dir.Path("main.c"), "#include <time.h>\nint main(void) { return time(0) == 0; }\n");
  // The same program with the array under another name runs: the name alone breaks it.
  for (const std::string prefix : {"", "p_"}) {
    SCOPED_TRACE("prefix '" + prefix + "'");
    const std::string arrays = Quoted(dir.Path("arrays.c"));
    const std::string program = Quoted(dir.Path("program"));
    ASSERT_EQ(Shell(Quoted(QUORVEL_CLI) + (prefix.empty() ? "" : " --prefix " + prefix) + " -o " +
                    arrays + " " + Quoted(dir.Path("time")) + " 2>" + log),
              0);
    ASSERT_EQ(Shell("gcc -w -o " + program + " " + Quoted(dir.Path("main.c")) + " " + arrays +
                    " 2>" + log),
              0)
        << ReadFile(dir.Path("compile.log"));
    if (prefix.empty()) {
      EXPECT_NE(Shell(program + " 2>/dev/null"), 0);
    } else {
      EXPECT_EQ(Shell(program), 0);
    }
  }
}

}  // namespace

namespace {

// Standard input that is a regular file already read from: both forms hold the bytes from its
// position on, and the string form's declared length, its size symbol and the header's length
// are theirs, checked by a program built from the output, as C, and its header.
TEST(CompileBackStandardInput, ReadFromAnOffset) {
  if (!HasProgram("gcc")) GTEST_SKIP() << "gcc is not installed";
  test_support::TempDir dir;
  WriteFile(dir.Path("eight"), "ABC\x01\"\\?\xFF");
  const std::string rest = "\x01\"\\?\xFF";
  WriteFile(dir.Path("user.c"),
            "#include <stdio.h>\n#include \"s.h\"\n"
            "typedef char exact[sizeof s == 5 ? 1 : -1];\n"
            "int main(void) { return s_size != 5 || fwrite(s, 1, sizeof s, stdout) != 5; }\n");
  const std::string log = Quoted(dir.Path("compile.log"));
  for (const std::string form : {"string", "array"}) {
    SCOPED_TRACE(form);
    const std::string convert =
        "(dd bs=1 count=3 of=/dev/null 2>/dev/null; " + Quoted(QUORVEL_CLI) + " --form " + form +
        " --type 'unsigned char' --size --header " + Quoted(dir.Path("s.h")) + " --name s -o " +
        Quoted(dir.Path("s.c")) + " -) <" + Quoted(dir.Path("eight"));
    ASSERT_EQ(Shell(convert), 0) << convert;
    const std::string program = Quoted(dir.Path("user"));
    const std::string build = "gcc -std=c99 -pedantic-errors -o " + program + " " +
                              Quoted(dir.Path("user.c")) + " " + Quoted(dir.Path("s.c")) + " 2>" +
                              log;
    ASSERT_EQ(Shell(build), 0) << build << "\n" << ReadFile(dir.Path("compile.log"));
    ASSERT_EQ(Shell(program + " >" + Quoted(dir.Path("written.bin"))), 0);
    EXPECT_EQ(ReadFile(dir.Path("written.bin")), rest);
  }
}

}  // namespace

namespace {

// The string form turns -Woverlength-strings off for its own literals only: a file that includes
// it keeps the setting, so a long literal of its own still stops -pedantic-errors.
TEST(CompileBackThroughHeader, OverlengthStringsStayTheIncludersConcern) {
  test_support::TempDir dir;
  WriteFile(dir.Path("long.bin"), std::string(6000, 'x'));
  ASSERT_EQ(Shell(Quoted(QUORVEL_CLI) + " --form string -n 800 -o " + Quoted(dir.Path("arrays.c")) +
                  " " + Quoted(dir.Path("long.bin"))),
            0);
  WriteFile(dir.Path("alone.c"), "#include \"arrays.c\"\n");
  WriteFile(dir.Path("includer.c"),
            "#include \"arrays.c\"\nconst char *own = \"" + std::string(5000, 'y') + "\";\n");
  for (const std::string compiler : {"gcc", "clang"}) {
    if (!HasProgram(compiler)) {
      GTEST_SKIP() << compiler << " is not installed";
    }
    const std::string command = compiler + " -std=c99 -pedantic-errors -c -o /dev/null ";
    const std::string log = dir.Path("compile.log");
    EXPECT_EQ(Shell(command + Quoted(dir.Path("alone.c")) + " 2>" + Quoted(log)), 0)
        << ReadFile(log);
    EXPECT_NE(Shell(command + Quoted(dir.Path("includer.c")) + " 2>" + Quoted(log)), 0);
    EXPECT_NE(ReadFile(log).find("overlength-strings"), std::string::npos) << ReadFile(log);
  }
}

// The header's `extern "C"` is what lets C++ reach data defined in C. Global variables keep their
// names under the Itanium ABI, so the C++ side includes the header inside a namespace: with C
// linkage its declarations still name the C definitions, without it they name `wrapped::...`,
// which no C unit defines, and the link fails.
TEST(CompileBackThroughHeader, HeaderGivesCLinkage) {
  test_support::TempDir dir;
  WriteFile(dir.Path("x.bin"), "xyz");
  ASSERT_EQ(
      Shell(Quoted(QUORVEL_CLI) + " --size --type uint8_t --header " + Quoted(dir.Path("x.h")) +
            " -o " + Quoted(dir.Path("x.c")) + " " + Quoted(dir.Path("x.bin"))),
      0);
  WriteFile(
      dir.Path("user.cpp"),
      "#include <stddef.h>\n#include <stdint.h>\nnamespace wrapped {\n#include \"x.h\"\n}\n"
      "int main() { return wrapped::x_bin_size == 3 && wrapped::x_bin[2] == 'z' ? 0 : 1; }\n");
  const std::pair<std::string, std::string> pairs[] = {{"gcc", "g++"}, {"clang", "clang++"}};
  for (const auto& [c, cxx] : pairs) {
    if (!HasProgram(c) || !HasProgram(cxx)) {
      GTEST_SKIP() << c << " or " << cxx << " is not installed";
    }
    const std::string log = Quoted(dir.Path("compile.log"));
    const std::string object = Quoted(dir.Path("x.o"));
    const std::string program = Quoted(dir.Path("user"));
    ASSERT_EQ(Shell(c + " -std=c99 -pedantic-errors -c -o " + object + " " +
                    Quoted(dir.Path("x.c")) + " 2>" + log),
              0)
        << ReadFile(dir.Path("compile.log"));
    ASSERT_EQ(Shell(cxx + " -std=c++11 -pedantic-errors -o " + program + " " +
                    Quoted(dir.Path("user.cpp")) + " " + object + " 2>" + log),
              0)
        << ReadFile(dir.Path("compile.log"));
    EXPECT_EQ(Shell(program), 0);
  }
}

}  // namespace
