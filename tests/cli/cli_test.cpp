#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "conversion/conversion.h"
#include "test_support.h"

namespace {

using test_support::ReadFile;
using test_support::WriteFile;

struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs quorvel in `dir` with `arguments`; standard output goes to `stdoutPath` when given.
Outcome Quorvel(const test_support::TempDir& dir, std::vector<std::string> arguments,
                const std::string& stdoutPath = "") {
  const std::string outPath = stdoutPath.empty() ? dir.Path(".stdout") : stdoutPath;
  const std::string errPath = dir.Path(".stderr");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.Root().c_str()) != 0) _exit(127);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(QUORVEL_CLI)};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(QUORVEL_CLI, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A device given as standard output is not read back: /dev/full reads as endless zeros.
  Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              std::filesystem::is_regular_file(outPath) ? ReadFile(outPath) : "",
              ReadFile(errPath)};
  std::remove(errPath.c_str());
  if (stdoutPath.empty()) std::remove(outPath.c_str());
  return run;
}

// What the core writes for the same settings, for byte-for-byte comparison.
std::string CoreOutput(const test_support::TempDir& dir, ConversionSettings settings,
                       const std::vector<std::string>& inputs) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Root());
  settings.outputPath = dir.Path(".expected");
  EXPECT_TRUE(ConvertFiles(settings, inputs).Complete());
  std::filesystem::current_path(previous);
  std::string text = ReadFile(settings.outputPath);
  std::remove(settings.outputPath.c_str());
  return text;
}

ConversionSettings NoComments() {
  ConversionSettings settings;
  settings.addComments = false;
  return settings;
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(m_dir.Path("a.bin"), std::string("\x00\x01 hello\xFF", 9));
    WriteFile(m_dir.Path("b.txt"), "The quick brown fox jumps over the lazy dog\n");
  }
  test_support::TempDir m_dir;
};

TEST_F(CliTest, WritesWhatTheCoreWrites) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> output;  // every form of naming the output file
    int32_t bytesPerLine;
    bool comments;
  };
  const Case cases[] = {
      {{}, {"--output=named.cpp"}, 16, true},
      {{"-n", "3"}, {"-onamed.cpp"}, 3, true},
      {{"-n5", "--no-comments"}, {"-o", "named.cpp"}, 5, false},
      {{"--bytes-per-line=800"}, {"--output", "named.cpp"}, 800, true},
      {{"--bytes-per-line", "1", "--no-comments"}, {"-onamed.cpp"}, 1, false},
  };
  for (const Case& c : cases) {
    ConversionSettings settings;
    settings.bytesPerLine = c.bytesPerLine;
    settings.addComments = c.comments;
    const std::string expected = CoreOutput(m_dir, settings, {"a.bin", "b.txt"});

    std::vector<std::string> toStdout = c.options;
    toStdout.insert(toStdout.end(), {"-o", "-", "a.bin", "b.txt"});
    const Outcome piped = Quorvel(m_dir, toStdout);
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, expected);

    std::vector<std::string> toFile = c.options;
    toFile.push_back("a.bin");
    toFile.insert(toFile.end(), c.output.begin(), c.output.end());
    toFile.push_back("b.txt");
    std::remove(m_dir.Path("named.cpp").c_str());
    const Outcome named = Quorvel(m_dir, toFile);
    EXPECT_EQ(named.exitCode, 0) << named.err;
    EXPECT_EQ(ReadFile(m_dir.Path("named.cpp")), expected) << c.output[0];
  }
}

TEST_F(CliTest, DefaultOutputIsHexCppInTheCurrentFolder) {
  const Outcome run = Quorvel(m_dir, {"a.bin"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(m_dir.Path("hex.cpp")), CoreOutput(m_dir, {}, {"a.bin"}));
}

TEST_F(CliTest, UsageErrorsTouchNoOutput) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "quorvel: no input files\n"},
      {{"--no-comments"}, "quorvel: no input files\n"},
      {{"-x", "a.bin"}, "quorvel: invalid option -- 'x'\n"},
      {{"--bogus", "a.bin"}, "quorvel: unrecognized option '--bogus'\n"},
      {{"-n", "0", "a.bin"},
       "quorvel: invalid bytes per line '0': expected a whole number from 1 to 800\n"},
      {{"-n", "801", "a.bin"},
       "quorvel: invalid bytes per line '801': expected a whole number from 1 to 800\n"},
      {{"-n", "abc", "a.bin"},
       "quorvel: invalid bytes per line 'abc': expected a whole number from 1 to 800\n"},
      {{"-n", "-3", "a.bin"},
       "quorvel: invalid bytes per line '-3': expected a whole number from 1 to 800\n"},
      {{"--bytes-per-line=12x", "a.bin"},
       "quorvel: invalid bytes per line '12x': expected a whole number from 1 to 800\n"},
      {{"a.bin", "-n"}, "quorvel: option '-n' requires an argument\n"},
      {{"a.bin", "-o"}, "quorvel: option '-o' requires an argument\n"},
      {{"-o", "", "a.bin"}, "quorvel: the output name is empty\n"},
  };
  WriteFile(m_dir.Path("hex.cpp"), "previous");
  for (const auto& [arguments, message] : cases) {
    const Outcome run = Quorvel(m_dir, arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, message + "Try 'quorvel --help' for more information.\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(ReadFile(m_dir.Path("hex.cpp")), "previous");
}

TEST_F(CliTest, SkippedInputsAreNamedAndTheRestIsWritten) {
  const Outcome run = Quorvel(m_dir, {"-o", "out.cpp", "a.bin", "missing.bin", ".", "b.txt"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "quorvel: missing.bin: No such file or directory (skipped)\n"
            "quorvel: .: Is a directory (skipped)\n");
  EXPECT_EQ(ReadFile(m_dir.Path("out.cpp")), CoreOutput(m_dir, {}, {"a.bin", "b.txt"}));
}

TEST_F(CliTest, CutShortInputIsReportedAndKept) {
  // Reading our own memory at address 0 fails with an I/O error before any byte.
  const Outcome run = Quorvel(m_dir, {"-o", "out.cpp", "--no-comments", "/proc/self/mem", "b.txt"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "quorvel: /proc/self/mem: Input/output error (cut short: the output holds what was "
            "read)\n");
  EXPECT_EQ(ReadFile(m_dir.Path("out.cpp")),
            "const char mem[] = { \r\n}; \r\n\r\n" + CoreOutput(m_dir, NoComments(), {"b.txt"}));
}

TEST_F(CliTest, OutputFailuresAreReported) {
  const Outcome missingFolder = Quorvel(m_dir, {"-o", "nowhere/out.cpp", "a.bin"});
  EXPECT_EQ(missingFolder.exitCode, 1);
  EXPECT_EQ(missingFolder.err, "quorvel: nowhere/out.cpp: No such file or directory\n");

  const Outcome fullDevice = Quorvel(m_dir, {"-o", "/dev/full", "a.bin"});
  EXPECT_EQ(fullDevice.exitCode, 1);
  EXPECT_EQ(fullDevice.err, "quorvel: /dev/full: No space left on device\n");

  const Outcome fullStdout = Quorvel(m_dir, {"-o", "-", "a.bin"}, "/dev/full");
  EXPECT_EQ(fullStdout.exitCode, 1);
  EXPECT_EQ(fullStdout.err, "quorvel: standard output: No space left on device\n");
}

TEST_F(CliTest, StandardOutputRedirectedToAnInputDoesNotLoop) {
  const std::string out = m_dir.Path("out.cpp");
  WriteFile(out, "");
  const Outcome run = Quorvel(m_dir, {"-o", "-", "out.cpp", "a.bin"}, out);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "quorvel: out.cpp: input file is output file (skipped)\n");
  EXPECT_EQ(ReadFile(out), CoreOutput(m_dir, {}, {"a.bin"}));
}

TEST_F(CliTest, OptionLikeFileNamesAfterDoubleDash) {
  WriteFile(m_dir.Path("-n"), "x");
  const Outcome run = Quorvel(m_dir, {"-o", "-", "--no-comments", "--", "-n"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "const char _n[] = { \r\n\t0x78, \r\n}; \r\n\r\n");
}

TEST_F(CliTest, HelpAndVersion) {
  const Outcome help = Quorvel(m_dir, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: quorvel [-o FILE] [-n N] [--no-comments] FILE...\n", 0), 0u);
  const Outcome version = Quorvel(m_dir, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "quorvel 1.0.0.1\n");
}

}  // namespace
