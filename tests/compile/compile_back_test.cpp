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
      {"empty", ""},  // `{ }`: a zero-length array, an extension of gcc and clang
      {"trigraph_split", "?\?/?\?/?\?/"},
      // A backslash is a separator for the identifier, so these are named `_` and `__`.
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
};

void PrintTo(const Compiler& compiler, std::ostream* out) { *out << compiler.command; }

std::vector<Compiler> Compilers() {
  const std::string cxx = " -x c++ -std=c++11 -Wno-narrowing";
  return {
      {"gcc_c99", "gcc -std=c99", true},
      {"gcc_c11", "gcc -std=c11", true},
      {"gcc_gnu17", "gcc -std=gnu17", true},
      {"clang_c99", "clang -std=c99", true},
      {"clang_c11", "clang -std=c11", true},
      {"clang_gnu17", "clang -std=gnu17", true},
      {"gxx_cxx11", "g++" + cxx, true},
      {"gxx_cxx11_trigraphs", "g++" + cxx + " -trigraphs", true},
      {"clangxx_cxx11", "clang++" + cxx, true},
      {"clangxx_cxx11_trigraphs", "clang++" + cxx + " -trigraphs", true},
      {"mingw64_gcc_c99", "x86_64-w64-mingw32-gcc -std=c99", false},
      {"mingw32_gxx_cxx11", "i686-w64-mingw32-g++" + cxx, false},
  };
}

bool HasProgram(const std::string& command) {
  const std::string program = command.substr(0, command.find(' '));
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// A program that includes the output, checks each array's size at compile time (so that a
// cross compiler proves at least that much) and writes every array to standard output.
std::string Writer(const std::vector<Input>& inputs) {
  std::string text = "#include <stdio.h>\n#include \"arrays.inc\"\n";
  std::string writes;
  for (const Input& input : inputs) {
    const std::string name = MakeIdentifier(input.name);
    text += "typedef char size_of_" + name + "[sizeof " + name +
            " == " + std::to_string(input.bytes.size()) + " ? 1 : -1];\n";
    writes += "  fwrite(" + name + ", 1, sizeof " + name + ", stdout);\n";
  }
  return text + "int main(void) {\n" + writes + "  return fflush(stdout) != 0;\n}\n";
}

struct Mode {
  std::string label;
  std::vector<std::string> arguments;
};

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

  const std::vector<Mode> modes = {
      {"n16_comments", {"-n", "16"}},
      {"n1_comments", {"-n", "1"}},
      {"n7_comments", {"-n", "7"}},
      {"n800_comments", {"-n", "800"}},
      {"n16_plain", {"-n", "16", "--no-comments"}},
  };
  std::string expected;
  for (const Input& input : s_inputs) expected += input.bytes;

  const std::string work = s_dir->Path(compiler.label);
  std::filesystem::create_directories(work);
  WriteFile(work + "/writer.c", Writer(s_inputs));
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.label);
    std::string convert = Quoted(QUORVEL_CLI) + " -o " + Quoted(work + "/arrays.inc");
    for (const std::string& argument : mode.arguments) convert += " " + argument;
    for (const Input& input : s_inputs) convert += " " + Quoted(s_dir->Path(input.name));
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
