/*
 * Runs the quorvel command-line program as a child process and checks its exit codes, both
 * standard streams and the files it leaves, either against fixed texts or against what the
 * conversion core writes for the same settings. Start forks the child, runs a prepare step in it
 * and execs the program. Quorvel wraps Start: it captures both streams through files in the test's
 * folder and reads them back. CoreOutput runs the core in this process from that same folder, so
 * names and path comments match the child's. Steps that hide /proc, limit resources or refuse
 * threads are run inside a child, through prepare or InChild, so they do not change the test
 * process.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "conversion/conversion.h"
#include "test_support.h"

namespace {

using test_support::ReadFile;
using test_support::WriteFile;

// Result of one run: exitCode is the exit status when the child exited normally and -1 when a
// signal ended it; out and err hold what it wrote to standard output and standard error.
struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

// Starts quorvel in `dir` with `arguments`, after `prepare` ran in the child (descriptors,
// limits). A child that still runs after a minute is ended by SIGALRM.
pid_t Start(const test_support::TempDir& dir, std::vector<std::string> arguments,
            const std::function<void()>& prepare) {
  // In the child, a failed chdir or execv ends with 127, which the calling test then sees as an
  // unexpected exit code rather than as a hang.
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.Root().c_str()) != 0) _exit(127);
    prepare();
    // A pending alarm survives execv, so a run that blocks, for example on a fifo nobody writes,
    // is ended after 60 seconds instead of stalling the whole test binary.
    alarm(60);
    // argv[0] is the program path itself; arguments is taken by value so that data() yields the
    // writable char* that execv's signature asks for.
    std::vector<char*> argv{const_cast<char*>(QUORVEL_CLI)};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(QUORVEL_CLI, argv.data());
    _exit(127);
  }
  return pid;
}

// Blocks until the child ends and returns its raw wait status, which callers decode with
// WIFEXITED, WEXITSTATUS, WIFSIGNALED or WTERMSIG.
int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Runs quorvel in `dir` with `arguments`; standard output goes to `stdoutPath` when given.
Outcome Quorvel(
    const test_support::TempDir& dir, std::vector<std::string> arguments,
    const std::string& stdoutPath = "", const std::function<void()>& prepare = [] {}) {
  // Without a given path, standard output goes to .stdout in the folder and is removed after
  // reading; a given path is kept, so NoThreadToBeHadMeansOneThread can read its stdout file
  // afterwards.
  const std::string outPath = stdoutPath.empty() ? dir.Path(".stdout") : stdoutPath;
  const std::string errPath = dir.Path(".stderr");
  // The redirections happen in the child before prepare, so prepare can still undo them:
  // ClosedStandardOutputIsAFailure closes descriptor 1 after it already points at the file.
  const int status = Wait(Start(dir, arguments, [&] {
    // Both files are truncated on each run, so text left by an earlier run in the same folder
    // cannot appear in this Outcome.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    prepare();
  }));
  // A device given as standard output is not read back: /dev/full reads as endless zeros.
  Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              std::filesystem::is_regular_file(outPath) ? ReadFile(outPath) : "",
              ReadFile(errPath)};
  // The captured files are removed, so tests that compare the folder's entries see only what
  // quorvel itself left behind.
  std::remove(errPath.c_str());
  if (stdoutPath.empty()) std::remove(outPath.c_str());
  return run;
}

// What the core writes for the same settings, for byte-for-byte comparison.
std::string CoreOutput(const test_support::TempDir& dir, ConversionSettings settings,
                       const std::vector<std::string>& inputs) {
  // Inputs are named relative to the folder, and the core derives array names and path comments
  // from those names, so it must run from the same folder as the child; the previous directory is
  // restored afterwards.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Root());
  // The core writes to .expected in the folder; the file is read back and removed, which leaves
  // the folder as it was.
  settings.outputPath = dir.Path(".expected");
  // A conversion the core does not report as complete fails the calling test here, not only as a
  // later text mismatch.
  EXPECT_TRUE(ConvertFiles(settings, inputs).Complete());
  std::filesystem::current_path(previous);
  std::string text = ReadFile(settings.outputPath);
  std::remove(settings.outputPath.c_str());
  return text;
}

// Core settings that match a run given only --no-comments; every other field keeps the default
// that a run without options is compared against.
ConversionSettings NoComments() {
  ConversionSettings settings;
  settings.addComments = false;
  return settings;
}

// Fixture for every test here: m_dir is the folder each run works in, and SetUp writes the two
// inputs that most tests convert.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The length 9 must be passed explicitly, because the literal begins with a null byte and
    // would otherwise read as empty; later tests rely on a.bin being 9 bytes, as in a_bin_size = 9
    // and a_bin[9].
    WriteFile(m_dir.Path("a.bin"), std::string("\x00\x01 hello\xFF", 9));
    // b.txt holds 44 bytes of plain text, the final newline included.
    WriteFile(m_dir.Path("b.txt"), "The quick brown fox jumps over the lazy dog\n");
  }
  test_support::TempDir m_dir;
};

// Every spelling of the options must give, byte for byte, what ConvertFiles gives for the same
// settings, both on standard output and in a named file.
TEST_F(CliTest, WritesWhatTheCoreWrites) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> output;  // every form of naming the output file
    int32_t bytesPerLine;
    bool comments;
  };
  // Each case pairs a spelling of -n and --no-comments with a spelling of -o (attached or
  // separate, short or long) and the settings they must amount to; 1 and 800 are the two ends of
  // the accepted range.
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
    // The core's text is computed once per case and shared by both runs, so the piped run and the
    // named run must also agree with each other.
    const std::string expected = CoreOutput(m_dir, settings, {"a.bin", "b.txt"});

    // -o - sends the text to standard output, which Quorvel captures in .stdout.
    std::vector<std::string> toStdout = c.options;
    toStdout.insert(toStdout.end(), {"-o", "-", "a.bin", "b.txt"});
    const Outcome piped = Quorvel(m_dir, toStdout);
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, expected);

    // The output option goes between the two inputs, which checks that options given after a FILE
    // still count.
    std::vector<std::string> toFile = c.options;
    toFile.push_back("a.bin");
    toFile.insert(toFile.end(), c.output.begin(), c.output.end());
    toFile.push_back("b.txt");
    // Removed first, so a named.cpp left by the previous case cannot satisfy the comparison.
    std::remove(m_dir.Path("named.cpp").c_str());
    const Outcome named = Quorvel(m_dir, toFile);
    EXPECT_EQ(named.exitCode, 0) << named.err;
    // c.output[0] names the output spelling in a failure message, so the failing case can be
    // identified.
    EXPECT_EQ(ReadFile(m_dir.Path("named.cpp")), expected) << c.output[0];
  }
}

// Without -o, the output is hex.cpp in the working folder, and a successful run prints nothing on
// either stream.
TEST_F(CliTest, DefaultOutputIsHexCppInTheCurrentFolder) {
  const Outcome run = Quorvel(m_dir, {"a.bin"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  // The empty braces give default ConversionSettings, the settings a run without options must
  // match.
  EXPECT_EQ(ReadFile(m_dir.Path("hex.cpp")), CoreOutput(m_dir, {}, {"a.bin"}));
}

// Each invalid command line exits with 2, prints its message followed by the pointer to --help,
// and writes nothing to standard output.
TEST_F(CliTest, UsageErrorsTouchNoOutput) {
  // -n accepts only whole numbers from 1 to 800, so 0, 801, letters, a sign and trailing
  // characters all give the same message, which quotes the value as typed.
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
      {{"--size=1", "a.bin"}, "quorvel: option '--size' takes no value ('--size=1')\n"},
      {{"--no-comments=", "a.bin"},
       "quorvel: option '--no-comments' takes no value ('--no-comments=')\n"},
      {{"-xh"}, "quorvel: invalid option -- 'x'\n"},
  };
  // hex.cpp is the default output; its content surviving every case shows that a usage error never
  // opens or truncates it.
  WriteFile(m_dir.Path("hex.cpp"), "previous");
  for (const auto& [arguments, message] : cases) {
    const Outcome run = Quorvel(m_dir, arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, message + "Try 'quorvel --help' for more information.\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(ReadFile(m_dir.Path("hex.cpp")), "previous");
}

// Unreadable inputs are each named on one line and skipped, the readable ones are still written,
// and the run exits with 1.
TEST_F(CliTest, SkippedInputsAreNamedAndTheRestIsWritten) {
  // The input . is the working folder itself, a directory that cannot be read as a file.
  const Outcome run = Quorvel(m_dir, {"-o", "out.cpp", "a.bin", "missing.bin", ".", "b.txt"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "quorvel: missing.bin: No such file or directory (skipped)\n"
            "quorvel: .: Is a directory (skipped)\n");
  // The output must equal a conversion of only the readable inputs, in the order they were given.
  EXPECT_EQ(ReadFile(m_dir.Path("out.cpp")), CoreOutput(m_dir, {}, {"a.bin", "b.txt"}));
}

// Not one FILE readable: nothing is written, a previous output (and header) stays as it was, no
// new file appears, and the run fails.
TEST_F(CliTest, NothingReadableLeavesThePreviousOutput) {
  // out.c exists and new.c does not, so the loop covers a file that must not be replaced and one
  // that must not be created.
  WriteFile(m_dir.Path("out.c"), "previous");
  for (const std::string output : {"out.c", "new.c"}) {
    const Outcome run = Quorvel(m_dir, {"-o", output, "missing.bin", "."});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "quorvel: missing.bin: No such file or directory (skipped)\n"
              "quorvel: .: Is a directory (skipped)\n"
              "quorvel: " +
                  output + ": not written: no FILE could be read\n");
  }
  EXPECT_EQ(ReadFile(m_dir.Path("out.c")), "previous");
  EXPECT_FALSE(test_support::Exists(m_dir.Path("new.c")));
  // These runs requested no header; h.h is checked here as the starting point for the --header run
  // below.
  EXPECT_FALSE(test_support::Exists(m_dir.Path("h.h")));
  // With --header, the run still fails and creates neither the output nor the header.
  const Outcome withHeader = Quorvel(m_dir, {"-o", "out.c", "--header", "h.h", "missing.bin"});
  EXPECT_EQ(withHeader.exitCode, 1);
  EXPECT_EQ(ReadFile(m_dir.Path("out.c")), "previous");
  EXPECT_FALSE(test_support::Exists(m_dir.Path("h.h")));
}

// A read error after zero bytes counts as a cut-short input: the error is reported, and what was
// read, here nothing, stays in the output.
TEST_F(CliTest, CutShortInputIsReportedAndKept) {
  // Reading our own memory at address 0 fails with an I/O error before any byte.
  const Outcome run = Quorvel(m_dir, {"-o", "out.cpp", "--no-comments", "/proc/self/mem", "b.txt"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "quorvel: /proc/self/mem: Input/output error (cut short: the output holds what was "
            "read)\n");
  // mem is the last component of /proc/self/mem; with nothing read, its array is the empty block,
  // followed by b.txt exactly as the core writes it alone.
  EXPECT_EQ(ReadFile(m_dir.Path("out.cpp")),
            "const char mem[] = { \r\n}; \r\n\r\n" + CoreOutput(m_dir, NoComments(), {"b.txt"}));
}

// Three ways of failing to write the output all exit with 1 and name the output as the message
// shows it.
TEST_F(CliTest, OutputFailuresAreReported) {
  const Outcome missingFolder = Quorvel(m_dir, {"-o", "nowhere/out.cpp", "a.bin"});
  EXPECT_EQ(missingFolder.exitCode, 1);
  EXPECT_EQ(missingFolder.err, "quorvel: nowhere/out.cpp: No such file or directory\n");

  // /dev/full accepts the open and fails every write with ENOSPC, so this checks that a failed
  // write, and not only a failed open, is reported.
  const Outcome fullDevice = Quorvel(m_dir, {"-o", "/dev/full", "a.bin"});
  EXPECT_EQ(fullDevice.exitCode, 1);
  EXPECT_EQ(fullDevice.err, "quorvel: /dev/full: No space left on device\n");

  // Here the helper itself points descriptor 1 at /dev/full, so the output is standard output and
  // the message says so instead of giving a path.
  const Outcome fullStdout = Quorvel(m_dir, {"-o", "-", "a.bin"}, "/dev/full");
  EXPECT_EQ(fullStdout.exitCode, 1);
  EXPECT_EQ(fullStdout.err, "quorvel: standard output: No space left on device\n");
}

// The output over an input would replace the file being converted: refused by identity,
// however spelled or linked, before anything is written; a device read and written is not.
TEST_F(CliTest, OutputAmongTheInputsIsRefused) {
  // sub/deep must exist for sub/deep/../../b.txt to resolve to b.txt; sub/out.c is checked at the
  // end to be unchanged.
  std::filesystem::create_directories(m_dir.Path("sub/deep"));
  WriteFile(m_dir.Path("sub/out.c"), "previous run");
  // link.c is a symbolic link to a.bin and hard.c a second name for b.txt, so only a comparison of
  // file identity, not of spelling, can find the clash.
  std::filesystem::create_symlink("a.bin", m_dir.Path("link.c"));
  std::filesystem::create_hard_link(m_dir.Path("b.txt"), m_dir.Path("hard.c"));
  // Each expected message ends with this text, placed after the input's name as typed.
  const std::string replace = "' are the same file: the output would replace it";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-o", "a.bin", "a.bin", "b.txt"}, "the output 'a.bin' and the input 'a.bin" + replace},
      {{"-o", "sub/deep/../../b.txt", "a.bin", "./b.txt"},
       "the output 'sub/deep/../../b.txt' and the input './b.txt" + replace},
      {{"-o", "link.c", "b.txt", "a.bin"}, "the output 'link.c' and the input 'a.bin" + replace},
      {{"-o", "hard.c", "b.txt"}, "the output 'hard.c' and the input 'b.txt" + replace},
      {{"--form", "object", "-o", "a.bin", "a.bin"},
       "the output 'a.bin' and the input 'a.bin" + replace},
      // `quorvel *` run again. (An output found in a folder by -r is left out instead.)
      {{"a.bin", "b.txt", "hex.cpp"}, "the output 'hex.cpp' and the input 'hex.cpp" + replace},
  };
  // hex.cpp is both the default output and, in the last case, an input named on the command line.
  WriteFile(m_dir.Path("hex.cpp"), "previous");
  // The entries are recorded once, before the loop, so any temporary or output a refused run left
  // would show as a difference.
  const std::vector<std::string> before = test_support::Entries(m_dir.Root());
  for (const auto& [arguments, message] : cases) {
    const Outcome run = Quorvel(m_dir, arguments);
    EXPECT_EQ(run.exitCode, 2) << message;
    EXPECT_EQ(run.err, "quorvel: " + message + "\nTry 'quorvel --help' for more information.\n");
    EXPECT_EQ(test_support::Entries(m_dir.Root()), before) << message;
  }
  // The inputs, including those behind each link, must keep their bytes.
  EXPECT_EQ(ReadFile(m_dir.Path("a.bin")), std::string("\x00\x01 hello\xFF", 9));
  EXPECT_EQ(ReadFile(m_dir.Path("b.txt")), "The quick brown fox jumps over the lazy dog\n");
  EXPECT_EQ(ReadFile(m_dir.Path("hex.cpp")), "previous");
  EXPECT_EQ(ReadFile(m_dir.Path("sub/out.c")), "previous run");

  // Standard output redirected into an input (emptied by the shell already, as here).
  const std::string out = m_dir.Path("out.cpp");
  // The file is created empty, as a shell's > would leave it, and is also named as an input, so
  // descriptor 1 and that input are one file.
  WriteFile(out, "");
  const Outcome redirected = Quorvel(m_dir, {"-o", "-", "a.bin", "out.cpp"}, out);
  EXPECT_EQ(redirected.exitCode, 2);
  EXPECT_EQ(redirected.err, "quorvel: the output (standard output) and the input 'out.cpp" +
                                replace + "\nTry 'quorvel --help' for more information.\n");
  // It stays empty because the refusal comes before anything is written.
  EXPECT_EQ(ReadFile(out), "");

  // A device is no file to lose.
  const Outcome device = Quorvel(m_dir, {"-o", "/dev/null", "--no-comments", "/dev/null"});
  // /dev/null as both input and output is accepted, even though both are the same path.
  EXPECT_EQ(device.exitCode, 0) << device.err;
}

// After --, the word -n is a file name; its array name turns the dash into an underscore, and its
// one byte x is written as 0x78.
TEST_F(CliTest, OptionLikeFileNamesAfterDoubleDash) {
  WriteFile(m_dir.Path("-n"), "x");
  const Outcome run = Quorvel(m_dir, {"-o", "-", "--no-comments", "--", "-n"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "const char _n[] = { \r\n\t0x78, \r\n}; \r\n\r\n");
}

// The conventions of getopt_long: short options bundled, values attached, long options cut
// to any unambiguous beginning, options after FILEs even where POSIXLY_CORRECT asks otherwise.
// Each spelling must write what its plain spelling writes.
TEST_F(CliTest, OptionsAreReadAsGetoptLongReadsThem) {
  // sub/c.bin gives -r a folder with one file to find.
  std::filesystem::create_directory(m_dir.Path("sub"));
  WriteFile(m_dir.Path("sub/c.bin"), "sub");
  // Each pair sets a bundled, attached, shortened or late spelling against its plain form: -rn1 is
  // -r with -n 1, -ro- is -r with -o -, and --by, --no-c, --outp, --fo, --ty and --si cut longer
  // option names.
  const std::pair<std::vector<std::string>, std::vector<std::string>> same[] = {
      {{"-rn1", "-o", "-", "sub"}, {"-r", "-n", "1", "-o", "-", "sub"}},
      {{"-ro-", "sub"}, {"-r", "-o", "-", "sub"}},
      {{"--out=-", "a.bin"}, {"-o", "-", "a.bin"}},
      {{"--by", "3", "--no-c", "--outp", "-", "a.bin"},
       {"-n", "3", "--no-comments", "-o", "-", "a.bin"}},
      {{"--fo=string", "--ty=uint8_t", "--si", "-o-", "a.bin"},
       {"--form", "string", "--type", "uint8_t", "--size", "-o", "-", "a.bin"}},
      {{"-o", "-", "a.bin", "-n2", "b.txt", "--rec"},
       {"-o", "-", "-r", "-n", "2", "a.bin", "b.txt"}},
  };
  for (const auto& [spelt, plain] : same) {
    // The plain spelling's result is the reference, so it must succeed itself; otherwise the
    // comparison would mean nothing, hence ASSERT.
    const Outcome expected = Quorvel(m_dir, plain);
    ASSERT_EQ(expected.exitCode, 0) << expected.err;
    for (const bool posix : {false, true}) {
      // POSIXLY_CORRECT is set only in the child, so the test process and later runs keep their
      // environment; with it, GNU getopt would stop at the first FILE, and the run must not.
      const Outcome run = Quorvel(m_dir, spelt, "", [posix] {
        if (posix) setenv("POSIXLY_CORRECT", "1", 1);
      });
      EXPECT_EQ(run.exitCode, 0) << spelt[0] << " " << run.err;
      EXPECT_EQ(run.out, expected.out) << spelt[0];
      EXPECT_EQ(run.err, "") << spelt[0];
    }
  }

  // Each refused line exits with 2 and changes nothing: -rno- makes o- the value of -n, near
  // misspellings get a suggestion, and a prefix shared by two long options lists both of them.
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"-rno-", "sub"},
       "quorvel: invalid bytes per line 'o-': expected a whole number from 1 to 800\n"},
      {{"--outptu", "x.c", "a.bin"},
       "quorvel: unrecognized option '--outptu'; did you mean '--output'?\n"},
      {{"--nocomments", "a.bin"},
       "quorvel: unrecognized option '--nocomments'; did you mean '--no-comments'?\n"},
      {{"--xy", "a.bin"}, "quorvel: unrecognized option '--xy'\n"},
      {{"--s", "a.bin"},
       "quorvel: option '--s' is ambiguous; possibilities: '--size' '--static'\n"},
      {{"--ind=x", "a.bin"},
       "quorvel: option '--ind' is ambiguous; possibilities: '--index' '--index-source'\n"},
      {{"--si=1", "a.bin"}, "quorvel: option '--size' takes no value ('--si=1')\n"},
      {{"--help=1"}, "quorvel: option '--help' takes no value ('--help=1')\n"},
      {{"-rx", "a.bin"}, "quorvel: invalid option -- 'x'\n"},
      {{"a.bin", "-rn"}, "quorvel: option '-n' requires an argument\n"},
      {{"a.bin", "--head"}, "quorvel: option '--header' requires an argument\n"},
      {{"a.bin", "--output"}, "quorvel: option '--output' requires an argument\n"},
  };
  // Writing hex.cpp and recording the entries first shows that no refused run writes the default
  // output or leaves a file behind.
  WriteFile(m_dir.Path("hex.cpp"), "previous");
  const std::vector<std::string> before = test_support::Entries(m_dir.Root());
  for (const auto& [arguments, message] : refused) {
    const Outcome run = Quorvel(m_dir, arguments);
    EXPECT_EQ(run.exitCode, 2) << message;
    EXPECT_EQ(run.err, message + "Try 'quorvel --help' for more information.\n");
    EXPECT_EQ(test_support::Entries(m_dir.Root()), before) << message;
  }
}

TEST_F(CliTest, HelpAndVersion) {
  const Outcome help = Quorvel(m_dir, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // rfind from position 0 can match only at the start, so this checks that the help text begins
  // with the usage line and lets the rest of the text vary.
  EXPECT_EQ(
      help.out.rfind(
          "Usage: quorvel [-o FILE] [-n N] [--no-comments] [options for builds] FILE...\n", 0),
      0u);
  const Outcome version = Quorvel(m_dir, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "quorvel 1.0.0.1\n");
}

// What the folder holds besides the fixture's inputs: the output and nothing stray.
std::vector<std::string> Written(const test_support::TempDir& dir) {
  std::vector<std::string> names;
  for (const std::string& name : test_support::Entries(dir.Root())) {
    // in and big are the fifo and the large input that some tests add; leaving them out keeps each
    // expected list down to the outputs and any stray temporary.
    if (name != "a.bin" && name != "b.txt" && name != "in" && name != "big") names.push_back(name);
  }
  return names;
}

// Gives the calling process its own mount namespace, makes every mount in it private so nothing
// spreads back out, and covers /proc with an empty tmpfs; the first step that fails makes it
// return false.
bool HideProc() {
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
}

// A run blocked on its input is ended by a signal: it must end as the signal says, remove what
// it was writing and keep the previous output. `named` hides /proc from the run, so that the
// output cannot be an unnamed file and is a temporary beside the target.
void InterruptedRunsLeaveNothing(const test_support::TempDir& dir, bool named) {
  // in is a fifo, so the run blocks reading it and stays inside its conversion until the signal
  // arrives.
  ASSERT_EQ(mkfifo(dir.Path("in").c_str(), 0600), 0);
  const std::string chunk(1 << 20, 'z');
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    if (named && signal == SIGKILL) continue;  // uncatchable: only an unnamed file helps
    // out.c is reset to previous before each signal, so every pass checks the replacement from the
    // same starting point.
    WriteFile(dir.Path("out.c"), "previous");
    // With named set, the child hides /proc before exec and exits with 126 if it cannot; the
    // signal check below then fails.
    const pid_t pid = Start(dir, {"-o", "out.c", "in"}, [named] {
      if (named && !HideProc()) _exit(126);
    });
    // Opening a fifo for writing blocks until the child opens it for reading, so this also waits
    // for the run to start.
    const int in = open(dir.Path("in").c_str(), O_WRONLY);
    // The pipe holds far less than this: once written, the run is converting.
    ASSERT_EQ(write(in, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    if (named) {
      // Two entries means out.c plus one temporary, which shows the run had begun its output
      // before the kill.
      EXPECT_EQ(Written(dir).size(), 2u) << "no temporary beside the output";
    }
    kill(pid, signal);
    const int status = Wait(pid);
    close(in);
    // The run must end by the very signal it received, not with an exit status of its own.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << " " << status;
    EXPECT_EQ(ReadFile(dir.Path("out.c")), "previous") << signal;
    // Whatever the signal, the previous output survives and no temporary remains.
    EXPECT_EQ(Written(dir), std::vector<std::string>{"out.c"}) << signal;
  }
}

// With /proc visible, all four signals are checked, SIGKILL included.
TEST_F(CliTest, InterruptedRunsLeaveNothing) { InterruptedRunsLeaveNothing(m_dir, false); }

TEST_F(CliTest, InterruptedRunsRemoveTheirTemporary) {
  // HideProc is first tried through InChild; where it fails, the test is skipped instead of
  // failing.
  if (!test_support::InChild(HideProc))
    GTEST_SKIP() << "cannot hide /proc in a mount namespace here (needs root)";
  InterruptedRunsLeaveNothing(m_dir, true);
}

// A write that fails part-way leaves the previous files and nothing else: the unnamed temporary
// where /proc is there, the named ones (output and header) where it is hidden.
void FileSizeLimitIsAWriteFailure(const test_support::TempDir& dir, bool named) {
  // 1 MiB of input gives an output well beyond the 64 KiB file size limit set below, so the write
  // fails part-way through.
  WriteFile(dir.Path("big"), std::string(1 << 20, 'x'));
  WriteFile(dir.Path("out.c"), "previous");
  // Each pass runs without and then with a header; the header pass checks that no out.h is left
  // either.
  for (const bool header : {false, true}) {
    std::vector<std::string> arguments = {"-o", "out.c", "big"};
    if (header) arguments.insert(arguments.end(), {"--header", "out.h"});
    const Outcome run = Quorvel(dir, arguments, "", [named] {
      if (named && !HideProc()) _exit(126);
      // The leak check reads /proc; without it, it fails the run.
      if (named) setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      // SIGXFSZ gets its default action, which would end the process; the expected exit code 1 and
      // the File too large message require the run to report EFBIG and exit on its own.
      signal(SIGXFSZ, SIG_DFL);
      // 64 * 1024 = 65536 bytes, set as both the soft and the hard limit.
      const rlimit limit{64 * 1024, 64 * 1024};
      setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(run.exitCode, 1) << header;
    // A sanitizer adds its own remarks about the missing /proc.
    EXPECT_NE(run.err.find("quorvel: out.c: File too large\n"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(dir.Path("out.c")), "previous");
    // Only out.c is left: no temporary and, after the header pass, no out.h.
    EXPECT_EQ(Written(dir), std::vector<std::string>{"out.c"});
  }
}

TEST_F(CliTest, FileSizeLimitIsAWriteFailure) { FileSizeLimitIsAWriteFailure(m_dir, false); }

TEST_F(CliTest, FileSizeLimitRemovesTheNamedTemporary) {
  if (!test_support::InChild(HideProc)) {
    GTEST_SKIP() << "cannot hide /proc in a mount namespace here (needs root)";
  }
  FileSizeLimitIsAWriteFailure(m_dir, true);
}

// A standard output that was closed is not a place to write to: the run fails and says so.
TEST_F(CliTest, ClosedStandardOutputIsAFailure) {
  // Three runs write to descriptor 1, through -, through /dev/stdout and through --help; each must
  // exit with 1 and give EBADF's message.
  for (const std::vector<std::string> arguments :
       {std::vector<std::string>{"-o", "-", "a.bin"}, {"-o", "/dev/stdout", "a.bin"}, {"--help"}}) {
    // close(1) runs after the helper's dup2, so descriptor 1 is really closed when quorvel starts.
    const Outcome run = Quorvel(m_dir, arguments, "", [] { close(1); });
    EXPECT_EQ(run.exitCode, 1) << arguments[0];
    EXPECT_NE(run.err.find(": Bad file descriptor\n"), std::string::npos) << run.err;
  }
}

// `quorvel -o /dev/stdout x >> log` must append to the log, and a descriptor shared with other
// writers must be written at its position: nothing before it is lost, nothing renamed over it.
TEST_F(CliTest, PathsNamingADescriptorAreWrittenThrough) {
  // output is the path given to -o, fd the descriptor that path names, and flags whether the log
  // is opened with O_APPEND.
  struct Case {
    std::string output;
    int fd;
    int flags;
  };
  // The cases name descriptors 1, 2 and 5 through /dev, /dev/fd and /proc/self/fd, some opened
  // with O_APPEND and some written at their offset.
  const Case cases[] = {
      {"/dev/stdout", 1, O_APPEND}, {"/dev/fd/1", 1, 0}, {"/proc/self/fd/1", 1, O_APPEND},
      {"/dev/stderr", 2, 0},        {"/dev/fd/5", 5, 0}, {"/proc/self/fd/5", 5, O_APPEND},
  };
  const std::string expected = CoreOutput(m_dir, {}, {"a.bin"});
  const std::string log = m_dir.Path("log");
  for (const Case& c : cases) {
    WriteFile(log, "before\n");
    // Start is used directly, so the child's other streams stay the test's own and only the named
    // descriptor points at the log.
    const int status = Wait(Start(m_dir, {"-o", c.output, "a.bin"}, [&] {
      const int fd = open(log.c_str(), O_WRONLY | c.flags);
      // The offset is moved past before\n, so a descriptor without O_APPEND also writes after it;
      // a write at offset 0 would overwrite that line.
      lseek(fd, 0, SEEK_END);
      dup2(fd, c.fd);
    }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.output;
    // The log must hold its old line followed by the output; renaming a new file over the path, or
    // writing from offset 0, would break this.
    EXPECT_EQ(ReadFile(log), "before\n" + expected) << c.output;
    // Nothing besides the inputs and the log: no temporary is created beside a descriptor's path.
    EXPECT_EQ(test_support::Entries(m_dir.Root()),
              (std::vector<std::string>{"a.bin", "b.txt", "log"}))
        << c.output;
  }
}

// With standard input closed, the output would take descriptor 0 and /dev/stdin would read the
// output as it grows, without end (a file size limit stops that fault here).
TEST_F(CliTest, ClosedStandardStreamsAreNotTakenByTheOutput) {
  // 200 << 10 = 204800 bytes of b make the output large; if the output took descriptor 0,
  // /dev/stdin would keep reading it, and the limit below ends that.
  WriteFile(m_dir.Path("big"), std::string(200 << 10, 'b'));
  // In every case /dev/stdin must convert to an empty array named stdin, whose comment shows the
  // path /dev/stdin.
  const std::string expected =
      CoreOutput(m_dir, {}, {"big"}) + "const char stdin[] = { \t\t//\t/dev/stdin\r\n}; \r\n\r\n";
  // Standard input, output and error are closed in turn; all three cases expect exit 0 and the
  // same output.
  for (const int closed : {0, 1, 2}) {
    const int status = Wait(Start(m_dir, {"-o", "out.c", "big", "/dev/stdin"}, [closed] {
      // 64 << 20 = 67108864 bytes bounds a run that reads its own output.
      const rlimit limit{64 << 20, 64 << 20};
      setrlimit(RLIMIT_FSIZE, &limit);
      close(closed);
    }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << closed << " " << status;
    EXPECT_TRUE(ReadFile(m_dir.Path("out.c")) == expected) << closed;
  }
}

// A process limit leaves no thread to start: the run goes on alone.
TEST_F(CliTest, NoThreadToBeHadMeansOneThread) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer starts a thread of its own in every process";
#endif
  // The probe checks, in a child, that after RefuseNewThreads the call pthread_create fails with
  // EAGAIN; where it does not, the test is skipped.
  const bool threadsRefused = test_support::InChild([] {
    if (!test_support::RefuseNewThreads()) return false;
    pthread_t thread;
    return pthread_create(
               &thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr) == EAGAIN;
  });
  if (!threadsRefused) GTEST_SKIP() << "cannot make thread creation fail here (seccomp)";
  // 3 MiB of varied bytes: byte i is the low 8 bits of (i * 7919) >> 3, so byte 1 is 7919 >> 3 =
  // 989, whose low byte is 221 (0xDD).
  std::string bytes(3 << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 >> 3);
  WriteFile(m_dir.Path("big"), bytes);
  const std::string expected = CoreOutput(m_dir, {}, {"big"});
  // Written at offsets by two workers, or in order with a writer thread.
  for (const std::string output : {"out.c", "-"}) {
    // Standard output goes to the kept file stdout, so the - pass can be read back; the child
    // refuses threads before exec and exits with 126 if it cannot.
    const Outcome alone = Quorvel(m_dir, {"-o", output, "big"}, m_dir.Path("stdout"), [] {
      if (!test_support::RefuseNewThreads()) _exit(126);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the leak check needs a thread at exit
    });
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    // Both passes must give the core's bytes, so running with a single thread changes nothing in
    // the result.
    EXPECT_TRUE(ReadFile(m_dir.Path(output == "-" ? "stdout" : output)) == expected) << output;
  }
}

// Running out of memory ends the run with a message: no exception leaves main unreported.
TEST_F(CliTest, NoMemoryIsReported) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#endif
  // 3 MiB of input needs buffers beyond what the small address space set below leaves.
  WriteFile(m_dir.Path("big"), std::string(3 << 20, 'x'));
  // The smallest address space in which quorvel starts, then a little more: too little for its
  // buffers.
  rlim_t least = 1 << 20;
  // Searches up from 1 MiB in 128 KiB steps for the smallest RLIMIT_AS in which --version exits 0,
  // stopping at 1 GiB; a first success after three steps would be 1048576 + 3 * 131072 = 1441792
  // bytes.
  while (least < (rlim_t{1} << 30) && Quorvel(m_dir, {"--version"}, "", [least] {
                                        const rlimit limit{least, least};
                                        setrlimit(RLIMIT_AS, &limit);
                                      }).exitCode != 0) {
    least += 128 << 10;
  }
  WriteFile(m_dir.Path("out.c"), "previous");
  for (const std::string output : {"-", "out.c"}) {
    // Each run gets 256 KiB more than that least value, enough to start but too little to convert;
    // with the example above, 1441792 + 262144 = 1703936 bytes.
    const Outcome starved = Quorvel(m_dir, {"-o", output, "big"}, "", [least] {
      const rlimit limit{least + (256 << 10), least + (256 << 10)};
      setrlimit(RLIMIT_AS, &limit);
    });
    EXPECT_EQ(starved.exitCode, 1) << output;
    EXPECT_EQ(starved.err, "quorvel: out of memory\n") << output;
    // Neither pass may replace out.c or leave a temporary.
    EXPECT_EQ(ReadFile(m_dir.Path("out.c")), "previous");
    EXPECT_EQ(Written(m_dir), std::vector<std::string>{"out.c"});
  }
}

}  // namespace

namespace {

// With an option for builds, names that cannot compile and options that cannot work together are
// usage errors: nothing is written, not even a temporary file, and the message names the inputs.
TEST_F(CliTest, BuildUsageErrorsWriteNothing) {
  // --static with --form object is refused in all three spellings below, with or without a target
  // or a header.
  const std::string kStaticObject =
      "quorvel: --static is not for --form object: its symbols would be local to an object that "
      "holds no code, so nothing could reach the data (--visibility hidden keeps them inside a "
      "shared library)\n";
  // Name clashes and unusable names end with this advice line, before the pointer to --help.
  const std::string advice = "quorvel: choose other names with --name (one FILE) or --prefix\n";
  // Some names traced by hand: a.bin and sub/a.bin both give a_bin; with --size, a also gives
  // a_size for its length and so collides with the input a_size; _ gives __size; - gives stdin;
  // each byte outside letters, digits and _ becomes _, so the two two-byte sequences and the dot
  // give __n___bin.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--size", "a.bin", "sub/a.bin"},
       "quorvel: 'a.bin' and 'sub/a.bin' both give the name 'a_bin'\n" + advice},
      {{"--size", "a", "a_size"},
       "quorvel: 'a' and 'a_size' both give the name 'a_size'\n" + advice},
      {{"--type", "uint8_t", "sub/", "a.bin"}, "quorvel: 'sub/' gives an empty name\n" + advice},
      {{"--static", "x/int", "b.txt", "x/class"},
       "quorvel: 'x/int' gives the name 'int', a C or C++ keyword\n"
       "quorvel: 'x/class' gives the name 'class', a C or C++ keyword\n" +
           advice},
      // One of each kind the rule refuses, as derived from file names.
      {{"--type", "unsigned char", "d/\xC3\xBCn\xC3\xAF.bin", "linux", "d/NULL", "time", "uint8_t"},
       "quorvel: 'd/\xC3\xBCn\xC3\xAF.bin' gives the name '__n___bin', a reserved identifier "
       "(beginning with __ or _ and a capital letter)\n"
       "quorvel: 'linux' gives the name 'linux', a macro that gcc, clang or mingw-w64 predefine\n"
       "quorvel: 'd/NULL' gives the name 'NULL', a name that <stddef.h> or <stdint.h> defines\n"
       "quorvel: 'time' gives the name 'time', a name of the C or POSIX library or of a "
       "program's start\n"
       "quorvel: 'uint8_t' gives the name 'uint8_t', a name that <stddef.h> or <stdint.h> "
       "defines\n" +
           advice},
      {{"--size", "_"},
       "quorvel: '_' gives the name '__size', a reserved identifier (beginning with __ or _ and "
       "a capital letter)\n" +
           advice},
      {{"--nul", "-"},
       "quorvel: '-' gives the name 'stdin', a name of the C or POSIX library or of a program's "
       "start\n" +
           advice},
      {{"--name", "x", "a.bin", "b.txt"},
       "quorvel: --name names the array of one FILE; 2 were given (use --prefix)\n"},
      {{"--name", "3x", "a.bin"},
       "quorvel: invalid name '3x': expected a C identifier (letters, digits, _; no digit "
       "first)\n"},
      {{"--name", "while", "a.bin"},
       "quorvel: --name gives the name 'while', a C or C++ keyword\n" + advice},
      {{"--prefix", "a-", "a.bin"},
       "quorvel: invalid prefix 'a-': expected a C identifier (letters, digits, _; no digit "
       "first)\n"},
      {{"--align", "3", "a.bin"},
       "quorvel: invalid alignment '3': expected a power of two from 1 to 4096\n"},
      {{"--align=8192", "a.bin"},
       "quorvel: invalid alignment '8192': expected a power of two from 1 to 4096\n"},
      {{"--type", "int", "a.bin"},
       "quorvel: invalid type 'int': expected char, 'unsigned char', 'signed char' or uint8_t\n"},
      {{"--form", "hex", "a.bin"},
       "quorvel: invalid form 'hex': expected array, string or object\n"},
      {{"--static", "--header", "x.h", "a.bin"},
       "quorvel: --static and --header exclude each other: a header declares arrays that other "
       "files link to\n"},
      {{"--header", "hex.cpp", "a.bin"},
       "quorvel: the header 'hex.cpp' and the output 'hex.cpp' are the same file\n"},
      {{"a.bin", "--header"}, "quorvel: option '--header' requires an argument\n"},
      // An object holds no code: its local symbols would be reached by nothing.
      {{"--form", "object", "--static", "a.bin"}, kStaticObject},
      {{"--static", "--size", "--form=object", "--target", "x86_64-w64-mingw32", "-o", "x.obj",
        "a.bin"},
       kStaticObject},
      {{"--static", "--form", "object", "--header", "x.h", "a.bin"}, kStaticObject},
  };
  // The default output and the folder's entries are fixed before the loop, so any run that created
  // a temporary, an output or a header would show.
  WriteFile(m_dir.Path("hex.cpp"), "previous");
  const std::vector<std::string> before = test_support::Entries(m_dir.Root());
  for (const auto& [arguments, message] : cases) {
    const Outcome run = Quorvel(m_dir, arguments);
    EXPECT_EQ(run.exitCode, 2) << message;
    EXPECT_EQ(run.err, message + "Try 'quorvel --help' for more information.\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(test_support::Entries(m_dir.Root()), before) << message;
  }
  EXPECT_EQ(ReadFile(m_dir.Path("hex.cpp")), "previous");
}

// A name holding an escape sequence or a line break reaches the terminal quoted as the shell
// would spell it, as GNU ls and coreutils show it: it can neither act on the terminal nor forge a
// line. Names that need nothing stand as they are; the path comment keeps the name's own bytes.
TEST_F(CliTest, NamesInMessagesAreQuotedWhereTheyNeedIt) {
  // red holds an escape sequence and a line break; shown is how messages must spell it, closing
  // the quote around each $'...' part that carries a control byte.
  const std::string red = "esc\x1b[31mred\n.bin";
  const std::string shown = "esc'$'\\033''[31mred'$'\\n''.bin";  // within quotes
  std::filesystem::create_directories(m_dir.Path("d"));
  // d/<red> exists, so the runs that name it reach the identity and name checks instead of a
  // file-not-found message.
  WriteFile(m_dir.Path("d/" + red), "x");
  // A dangling symbolic link whose name begins with the single byte 0x9B, found by -r, checks how
  // messages quote a byte that is not valid UTF-8 alone.
  std::filesystem::create_symlink("nowhere", m_dir.Path("d/\x9b"
                                                        "c"));
  const std::string help = "Try 'quorvel --help' for more information.\n";
  const std::string advice = "choose other names with --name (one FILE) or --prefix\n";
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string err;
  };
  // The second case shows the rule byte by byte: tab, DEL, a lone 0xFF and the pair 0xC2 0x9B come
  // out in octal, the pair 0xC3 0xA9 passes unchanged, and plain name.bin, space included, needs
  // no quotes.
  const Case cases[] = {
      {{"-o", "out.c", "b.txt", red},
       1,
       "quorvel: '" + shown + "': No such file or directory (skipped)\n"},
      {{"-o", "out.c", "b.txt", "x\t\x7f\xff\xc2\x9b\xc3\xa9"},
       1,
       "quorvel: 'x'$'\\t\\177\\377\\302\\233''\xc3\xa9': No such file or directory (skipped)\n"},
      {{"-o", "out.c", "b.txt", "plain name.bin"},
       1,
       "quorvel: plain name.bin: No such file or directory (skipped)\n"},
      {{"-o", "d/" + red, "d/" + red},
       2,
       "quorvel: the output 'd/" + shown + "' and the input 'd/" + shown +
           "' are the same file: the output would replace it\n" + help},
      {{"--size", "-o", "out.c", "d/" + red, "x/" + red},
       2,
       "quorvel: 'd/" + shown + "' and 'x/" + shown + "' both give the name 'esc__31mred__bin'\n" +
           "quorvel: " + advice + help},
      {{"-o", "out.c", "d/" + red, "x/" + red},
       1,
       "quorvel: warning: 'd/" + shown + "' and 'x/" + shown +
           "' both give the name 'esc__31mred__bin': the output may not compile; " + advice +
           "quorvel: 'x/" + shown + "': No such file or directory (skipped)\n"},
      {{"-r", "-o", "out.c", "d"},
       1,
       "quorvel: 'd/'$'\\233''c': a symbolic link to nothing (skipped)\n"},
      {{"--type", "\x1b[2J", "a.bin"},
       2,
       "quorvel: invalid type ''$'\\033''[2J': expected char, 'unsigned char', 'signed char' or "
       "uint8_t\n" +
           help},
      {{"--\x1b[2J", "a.bin"}, 2, "quorvel: unrecognized option '--'$'\\033''[2J'\n" + help},
  };
  // Each case checks the exit code (1 for a skipped input or a warning, 2 for a usage error) and
  // the whole standard error text.
  for (const Case& c : cases) {
    const Outcome run = Quorvel(m_dir, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.err;
    EXPECT_EQ(run.err, c.err);
  }
  // The path comment is the output's, unchanged: there a control character shows as '?'.
  const Outcome run = Quorvel(m_dir, {"-o", "-", "d/" + red});
  EXPECT_NE(run.out.find("//\td/esc?[31mred?.bin\r\n"), std::string::npos) << run.out;
}

// One message per distinct problem, with a count where many inputs share it: one file given
// 20,000 times is one line, not 20,000.
TEST_F(CliTest, EachProblemIsToldOnce) {
  // Five folders each hold x.bin, so up to five inputs share the name x_bin.
  for (int i = 1; i <= 5; ++i) {
    std::filesystem::create_directories(m_dir.Path("d" + std::to_string(i)));
    WriteFile(m_dir.Path("d" + std::to_string(i) + "/x.bin"), "x");
  }
  std::filesystem::create_directory(m_dir.Path("links"));
  // links/l points at nothing, so -r reports it each time it walks links.
  std::filesystem::create_symlink("nowhere", m_dir.Path("links/l"));
  const std::string advice = "choose other names with --name (one FILE) or --prefix\n";
  const std::string help = "Try 'quorvel --help' for more information.\n";
  std::vector<std::string> copies{"--size", "-o", "out.c"};
  // 20000 copies of one name would give 20000 lines if each input had its own message; the
  // expected error is a single line.
  copies.insert(copies.end(), 20000, "a.bin");
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string err;
  };
  // A repeat is counted like any other input, so d1/x.bin given twice with d2/x.bin reads as two
  // names and 1 more input, and int given three times gets both the keyword line and the clash
  // line.
  const Case cases[] = {
      {copies, 2,
       "quorvel: 'a.bin', given 20000 times, gives the name 'a_bin' each time\nquorvel: " + advice +
           help},
      {{"--size", "-o", "out.c", "d1/x.bin", "d2/x.bin", "d3/x.bin", "d4/x.bin", "d5/x.bin"},
       2,
       "quorvel: 'd1/x.bin', 'd2/x.bin' and 3 more inputs all give the name 'x_bin'\nquorvel: " +
           advice + help},
      {{"--size", "-o", "out.c", "d1/x.bin", "d2/x.bin", "d1/x.bin"},
       2,
       "quorvel: 'd1/x.bin', 'd2/x.bin' and 1 more input all give the name 'x_bin'\nquorvel: " +
           advice + help},
      {{"--prefix", "p", "-o", "out.c", "d1/x.bin", "a.bin", "d2/x.bin"},
       2,
       "quorvel: 'd1/x.bin' and 'd2/x.bin' both give the name 'px_bin'\nquorvel: " + advice + help},
      {{"--size", "d1/int", "d2/int", "d3/int"},
       2,
       "quorvel: 'd1/int', 'd2/int' and 1 more input give the name 'int', a C or C++ keyword\n"
       "quorvel: 'd1/int', 'd2/int' and 1 more input all give the name 'int'\nquorvel: " +
           advice + help},
      {{"-o", "out.c", "missing", "b.txt", "missing", "missing"},
       1,
       "quorvel: warning: 'missing', given 3 times, gives the name 'missing' each time: the "
       "output may not compile; " +
           advice + "quorvel: missing: No such file or directory (skipped, given 3 times)\n"},
      {{"-r", "-o", "out.c", "links", "a.bin", "links"},
       1,
       "quorvel: links/l: a symbolic link to nothing (skipped, found 2 times)\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = Quorvel(m_dir, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.err;
    EXPECT_EQ(run.err, c.err);
  }

  // The same standard input twice: one warning for its name, one for the clash.
  const std::string command = "cd " + m_dir.Root().string() + " && printf AB | " + QUORVEL_CLI +
                              " -o - - - >out.c 2>err.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Only two warnings, one for stdin being a library name and one for the clash, each counting the
  // 2 uses.
  EXPECT_EQ(ReadFile(m_dir.Path("err.txt")),
            "quorvel: warning: '-', given 2 times, gives the name 'stdin', a name of the C or "
            "POSIX library or of a program's start: the output may not compile; " +
                advice +
                "quorvel: warning: '-', given 2 times, gives the name 'stdin' each time: the "
                "output may not compile; " +
                advice);
}

// A folder names its files alike however many separators end it (the shell's completion adds
// one); without -r it is skipped, and its name, empty for `sub/`, refuses nothing.
TEST_F(CliTest, TrailingSeparatorsChangeNoName) {
  // Under -r, site/css/main.css gives the name site_css_main_css, the reference every other
  // spelling of site must equal.
  std::filesystem::create_directories(m_dir.Path("site/css"));
  WriteFile(m_dir.Path("site/css/main.css"), "body{}");
  // folder is the test folder's own name, so ../folder/site// reaches the same site from the
  // parent.
  const std::string folder = m_dir.Root().filename().string();
  const Outcome plain = Quorvel(m_dir, {"-r", "--no-comments", "-o", "-", "site"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  ASSERT_NE(plain.out.find("const char site_css_main_css[] = {"), std::string::npos);
  // Trailing slashes, doubled slashes, a leading ./ and a detour through the parent must not
  // change any array name.
  for (const std::string& spelling :
       std::vector<std::string>{"site/", "site//", "./site/", "../" + folder + "/site//"}) {
    const Outcome run = Quorvel(m_dir, {"-r", "--no-comments", "-o", "-", spelling});
    EXPECT_EQ(run.exitCode, 0) << spelling << " " << run.err;
    EXPECT_EQ(run.out, plain.out) << spelling;
  }

  // Without -r, each spelling of the folder is skipped under --size, --name x or no option, the
  // run exits with 1, and the output is not written; the folder's name is never checked.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--size"}, std::vector<std::string>{"--name", "x"},
        std::vector<std::string>{}}) {
    for (const std::string spelling : {"site", "site/", "site//"}) {
      std::vector<std::string> arguments = options;
      arguments.insert(arguments.end(), {"-o", "out.c", spelling});
      const Outcome run = Quorvel(m_dir, arguments);
      EXPECT_EQ(run.exitCode, 1) << spelling;
      EXPECT_EQ(run.err, "quorvel: " + spelling +
                             ": Is a directory (skipped)\nquorvel: out.c: not written: no FILE "
                             "could be read\n");
    }
  }
  // None of the nine runs left an out.c behind.
  EXPECT_FALSE(test_support::Exists(m_dir.Path("out.c")));
  // Beside a readable input, the skipped folder does not stop the output: a.bin is written with
  // its size symbol, 9.
  const Outcome beside = Quorvel(m_dir, {"--size", "-o", "out.c", "site/", "a.bin"});
  EXPECT_EQ(beside.exitCode, 1);
  EXPECT_EQ(beside.err, "quorvel: site/: Is a directory (skipped)\n");
  EXPECT_NE(ReadFile(m_dir.Path("out.c")).find("const size_t a_bin_size = 9;"), std::string::npos);
}

// Any option for builds, whatever its value, makes an empty input one 0 byte: no compiler takes
// an array of zero elements under -pedantic-errors. Without one, the classic empty block.
TEST_F(CliTest, EmptyInputWithAnyOptionForBuildsIsOneZeroByte) {
  // e.bin and d/e are both empty, the second reached through -r.
  WriteFile(m_dir.Path("e.bin"), "");
  std::filesystem::create_directory(m_dir.Path("d"));
  WriteFile(m_dir.Path("d/e"), "");
  // One element holding 0x00, which every option for builds must give for an empty input.
  const std::string zero = "[] = { \r\n\t0x00, \r\n}; \r\n\r\n";
  // --depfile counts as an option for builds here; only the last case, which has no such option,
  // keeps the empty braces.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--name", "e", "e.bin"}, "const char e" + zero},
      {{"--prefix", "p_", "e.bin"}, "const char p_e_bin" + zero},
      {{"--type", "char", "e.bin"}, "const char e_bin" + zero},
      {{"--form", "array", "e.bin"}, "const char e_bin" + zero},
      {{"-r", "d"}, "const char d_e" + zero},
      {{"--depfile", "e.d", "e.bin"}, "const char e_bin" + zero},
      {{"e.bin"}, "const char e_bin[] = { \r\n}; \r\n\r\n"},
  };
  for (const auto& [arguments, expected] : cases) {
    // --no-comments keeps each expected text to the declaration alone.
    std::vector<std::string> line{"--no-comments", "-o", "e.c"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    const Outcome run = Quorvel(m_dir, line);
    EXPECT_EQ(run.exitCode, 0) << arguments[0] << " " << run.err;
    EXPECT_EQ(ReadFile(m_dir.Path("e.c")), expected) << arguments[0];
  }
  // What a compiler in ISO mode says of the one the README shows.
  ASSERT_EQ(Quorvel(m_dir, {"--name", "e", "--no-comments", "-o", "e.c", "e.bin"}).exitCode, 0);
  // The appended main returns 0 only when e has exactly one element and that element is 0; a
  // status of 0 from std::system also needs gcc, in C11 with -pedantic-errors, to accept the file.
  const std::string command = "cd " + m_dir.Root().string() +
                              " && printf 'int main(void) { return sizeof e != 1 || e[0]; }\\n' "
                              ">>e.c && gcc -std=c11 -pedantic-errors -o e e.c && ./e";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(m_dir.Path("e.c"));
}

// Without them, the same names give the classic output as before, with a warning each.
TEST_F(CliTest, ClassicModeWarnsAboutNamesAndWritesAsBefore) {
  // sub/a.bin clashes with a.bin, int is a keyword and linux a predefined macro, so there is one
  // warning for each.
  std::filesystem::create_directory(m_dir.Path("sub"));
  WriteFile(m_dir.Path("sub/a.bin"), "other");
  WriteFile(m_dir.Path("int"), "x");
  WriteFile(m_dir.Path("linux"), "y");
  const Outcome run = Quorvel(m_dir, {"-o", "-", "a.bin", "sub/a.bin", "int", "linux"});
  EXPECT_EQ(run.exitCode, 0);
  // Despite the warnings, the run exits 0 and the text is the core's classic output for the same
  // inputs.
  EXPECT_EQ(run.out, CoreOutput(m_dir, {}, {"a.bin", "sub/a.bin", "int", "linux"}));
  // linux is written as the array name exactly as it stands.
  EXPECT_NE(run.out.find("const char linux[] = { "), std::string::npos);
  EXPECT_EQ(run.err,
            "quorvel: warning: 'a.bin' and 'sub/a.bin' both give the name 'a_bin': the output may "
            "not compile; choose other names with --name (one FILE) or --prefix\n"
            "quorvel: warning: 'int' gives the name 'int', a C or C++ keyword: the output may not "
            "compile; choose other names with --name (one FILE) or --prefix\n"
            "quorvel: warning: 'linux' gives the name 'linux', a macro that gcc, clang or "
            "mingw-w64 predefine: the output may not compile; choose other names with --name "
            "(one FILE) or --prefix\n");
}

// Build options read from the command line must reach ConvertFiles as the same BuildOptions: each
// case's output equals the core's for the struct built by hand.
TEST_F(CliTest, BuildOptionsReachTheCore) {
  struct Case {
    std::vector<std::string> options;
    BuildOptions build;
  };
  BuildOptions strings;
  strings.form = OutputForm::String;
  strings.elementType = ElementType::UnsignedChar;
  strings.sizeSymbols = true;
  // The core receives the array names ready-made; --prefix res_ puts res_ in front of a_bin and
  // b_txt.
  strings.names = {"res_a_bin", "res_b_txt"};
  BuildOptions arrays;
  arrays.elementType = ElementType::Uint8;
  arrays.internalLinkage = true;
  arrays.terminator = true;
  arrays.alignment = 64;
  arrays.names = {"a_bin", "b_txt"};
  BuildOptions signedChars;
  signedChars.elementType = ElementType::SignedChar;
  signedChars.names = {"a_bin", "b_txt"};
  const Case cases[] = {
      {{"--form", "string", "--type=unsigned char", "--size", "--prefix", "res_"}, strings},
      {{"--type", "uint8_t", "--static", "--nul", "--align", "64", "--form=array"}, arrays},
      {{"--type", "signed char"}, signedChars},
  };
  for (const Case& c : cases) {
    ConversionSettings settings;
    settings.build = c.build;
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"-o", "-", "a.bin", "b.txt"});
    const Outcome run = Quorvel(m_dir, arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, CoreOutput(m_dir, settings, {"a.bin", "b.txt"}));
  }
}

// What each option for builds writes, spelled out by hand: every line ends in CR LF.
TEST_F(CliTest, BuildOptionsWriteTheirText) {
  // ab holds the bytes 0x41 and 0x42; e is empty.
  WriteFile(m_dir.Path("ab"), "AB");
  WriteFile(m_dir.Path("e"), "");
  // --size declares size_t, so outputs that use it begin with <stddef.h>.
  const std::string size = "#include <stddef.h>\r\n\r\n";
  const std::string push =
      "#if defined(__GNUC__)\r\n#pragma GCC diagnostic push\r\n"
      "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\r\n#endif\r\n";
  const std::string pop = "#if defined(__GNUC__)\r\n#pragma GCC diagnostic pop\r\n#endif\r\n";
  // --nul adds a 0x00 element to an array, yet ab_size stays 2 because the size counts only the
  // input's bytes; in the string form, --nul makes ab[3], leaving room for the terminator.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--size", "ab"},
       size + "const char ab[] = { \r\n\t0x41, 0x42, \r\n}; \r\nconst size_t ab_size = 2;\r\n\r\n"},
      {{"--static", "--size", "--nul", "ab"},
       size + "static const char ab[] = { \r\n\t0x41, 0x42, \r\n\t0x00, \r\n}; \r\n"
              "static const size_t ab_size = 2;\r\n\r\n"},
      {{"--prefix", "p_", "--type", "signed char", "ab"},
       "const signed char p_ab[] = { \r\n\t0x41, 0x42, \r\n}; \r\n\r\n"},
      {{"--align", "16", "--type", "uint8_t", "ab"},
       "#include <stdint.h>\r\n#if !defined(QUORVEL_ALIGN)\r\n#if defined(_MSC_VER)\r\n"
       "#define QUORVEL_ALIGN(n) __declspec(align(n))\r\n"
       "#elif defined(__cplusplus) && __cplusplus >= 201103L\r\n"
       "#define QUORVEL_ALIGN(n) alignas(n)\r\n"
       "#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L\r\n"
       "#define QUORVEL_ALIGN(n) _Alignas(n)\r\n#else\r\n"
       "#define QUORVEL_ALIGN(n) __attribute__((aligned(n)))\r\n#endif\r\n#endif\r\n\r\n"
       "QUORVEL_ALIGN(16) const uint8_t ab[] = { \r\n\t0x41, 0x42, \r\n}; \r\n\r\n"},
      // An empty input: one 0 byte, as no compiler under -pedantic-errors takes `{ }`.
      {{"--size", "e"},
       size + "const char e[] = { \r\n\t0x00, \r\n}; \r\nconst size_t e_size = 0;\r\n\r\n"},
      {{"--form", "string", "--nul", "--type", "unsigned char", "--size", "ab"},
       "#include <stddef.h>\r\n" + push +
           "\r\nconst unsigned char ab[3] = \r\n\t\"AB\"\r\n;\r\nconst size_t ab_size = "
           "2;\r\n\r\n" +
           pop},
      {{"--form", "string", "--nul", "e"},
       push + "\r\nconst char e[1] = \r\n\t\"\"\r\n;\r\n\r\n" + pop},
  };
  for (const auto& [options, expected] : cases) {
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"-o", "-", "--no-comments"});
    const Outcome run = Quorvel(m_dir, arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, expected) << options[0] << " " << options[1];
  }
  // With comments: the path after the opening, the printable column after each data line.
  const Outcome commented = Quorvel(m_dir, {"-o", "-", "--nul", "ab"});
  EXPECT_EQ(commented.out,
            "const char ab[] = { \t\t//\tab\r\n\t0x41, 0x42, \t//\tAB \r\n\t0x00, \r\n}; \r\n\r\n");
}

// The header goes to gen/include and the output to gen/src, so the include must climb one folder:
// ../include/assets.h.
TEST_F(CliTest, HeaderIsWrittenBesideTheOutputAndIncluded) {
  std::filesystem::create_directories(m_dir.Path("gen/src"));
  std::filesystem::create_directories(m_dir.Path("gen/include"));
  const Outcome run = Quorvel(m_dir, {"--header", "gen/include/assets.h", "--size", "--type",
                                      "unsigned char", "-o", "gen/src/assets.c", "a.bin"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFile(m_dir.Path("gen/src/assets.c"))
                .rfind("#include <stddef.h>\r\n#include \"../include/assets.h\"\r\n\r\n", 0),
            0u);
  // The header declares the array with its length, 9 for a.bin, inside extern "C", so C++ code can
  // link to arrays defined in C.
  EXPECT_EQ(ReadFile(m_dir.Path("gen/include/assets.h")),
            // FNV-1a of "a_bin\n" is 0x5D2F0E88.
            "#ifndef QUORVEL_ASSETS_H_5D2F0E88\r\n#define QUORVEL_ASSETS_H_5D2F0E88\r\n\r\n"
            "#include <stddef.h>\r\n"
            "\r\n#ifdef __cplusplus\r\nextern \"C\" {\r\n#endif\r\n\r\n"
            "extern const unsigned char a_bin[9];\r\nextern const size_t a_bin_size;\r\n\r\n"
            "#ifdef __cplusplus\r\n}\r\n#endif\r\n\r\n#endif\r\n");

  // A header that cannot be placed is reported before the output is touched.
  WriteFile(m_dir.Path("x.c"), "previous");
  // The folder nowhere does not exist, so the header cannot be created, and x.c must stay as it
  // was.
  const Outcome failed = Quorvel(m_dir, {"--header", "nowhere/x.h", "-o", "x.c", "a.bin"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(failed.err, "quorvel: nowhere/x.h: No such file or directory\n");
  EXPECT_EQ(ReadFile(m_dir.Path("x.c")), "previous");
}

// A header that would land on the output or on an input, however it is spelled or linked, is a
// usage error before anything is written.
TEST_F(CliTest, HeaderNeverOverwritesTheOutputOrAnInput) {
  // out/sub exists for the spelling out/sub/../o.c; linked is a symbolic link to out, so
  // linked/new.c and to-new.h both lead to out/new.c.
  std::filesystem::create_directories(m_dir.Path("out/sub"));
  std::filesystem::create_symlink("out/o.c", m_dir.Path("to-output.h"));
  std::filesystem::create_symlink("out/new.c", m_dir.Path("to-new.h"));
  std::filesystem::create_symlink("out", m_dir.Path("linked"));
  const std::string same = "' are the same file";
  const std::string overwrite = same + ": the header would overwrite it";
  // The spellings reach the same file through ./, .., a symbolic link to the file, or a link to
  // its folder, including one pair where neither file exists yet.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-o", "out/o.c", "--header", "./out/o.c", "a.bin"},
       "the header './out/o.c' and the output 'out/o.c" + same},
      {{"-o", "out/o.c", "--header", "to-output.h", "a.bin"},
       "the header 'to-output.h' and the output 'out/o.c" + same},
      {{"-o", "out/o.c", "--header", "out/sub/../o.c", "a.bin"},
       "the header 'out/sub/../o.c' and the output 'out/o.c" + same},
      // Neither exists yet: the same name in the same folder.
      {{"-o", "linked/new.c", "--header", "to-new.h", "a.bin"},
       "the header 'to-new.h' and the output 'linked/new.c" + same},
      {{"-o", "o.c", "--header", "a.bin", "a.bin"},
       "the header 'a.bin' and the input 'a.bin" + overwrite},
      {{"-o", "o.c", "--header", "./b.txt", "a.bin", "linked/../b.txt"},
       "the header './b.txt' and the input 'linked/../b.txt" + overwrite},
      {{"-o", "o.c", "--header", "-", "a.bin"},
       "the header cannot be standard output ('--header -'): name a file"},
  };
  WriteFile(m_dir.Path("out/o.c"), "previous");
  const std::vector<std::string> before = test_support::Entries(m_dir.Root());
  for (const auto& [arguments, message] : cases) {
    const Outcome run = Quorvel(m_dir, arguments);
    EXPECT_EQ(run.exitCode, 2) << message;
    EXPECT_EQ(run.err, "quorvel: " + message + "\nTry 'quorvel --help' for more information.\n");
    EXPECT_EQ(test_support::Entries(m_dir.Root()), before) << message;
    // out must still hold only o.c and sub: no header or temporary was created there.
    EXPECT_EQ(test_support::Entries(m_dir.Path("out")), (std::vector<std::string>{"o.c", "sub"}));
  }
  EXPECT_EQ(ReadFile(m_dir.Path("out/o.c")), "previous");
  EXPECT_EQ(ReadFile(m_dir.Path("a.bin")), std::string("\x00\x01 hello\xFF", 9));
  EXPECT_EQ(ReadFile(m_dir.Path("b.txt")), "The quick brown fox jumps over the lazy dog\n");

  // Standard output redirected into the header's file.
  WriteFile(m_dir.Path("h.h"), "");
  // The helper points standard output at h.h while --header also names h.h, so descriptor 1 and
  // the header are one file and the run must refuse.
  const Outcome redirected =
      Quorvel(m_dir, {"-o", "-", "--header", "h.h", "a.bin"}, m_dir.Path("h.h"));
  EXPECT_EQ(redirected.exitCode, 2);
  EXPECT_EQ(redirected.err, "quorvel: the header 'h.h' and the output '-" + same +
                                "\nTry 'quorvel --help' for more information.\n");
}

// The output and its header are one result: when either cannot be written, both previous files
// stay as they were and nothing stray is left.
TEST_F(CliTest, OutputAndHeaderReplaceTheirFilesTogether) {
  // folder.h is a folder, so a header at that path cannot be opened for writing.
  std::filesystem::create_directory(m_dir.Path("folder.h"));
  WriteFile(m_dir.Path("o.c"), "previous output");
  WriteFile(m_dir.Path("o.h"), "previous header");
  // Run after each failure: both previous files must be intact and the folder must hold nothing
  // new.
  const auto unchanged = [&](const std::string& what) {
    EXPECT_EQ(ReadFile(m_dir.Path("o.c")), "previous output") << what;
    EXPECT_EQ(ReadFile(m_dir.Path("o.h")), "previous header") << what;
    EXPECT_EQ(test_support::Entries(m_dir.Root()),
              (std::vector<std::string>{"a.bin", "b.txt", "folder.h", "o.c", "o.h"}))
        << what;
  };
  // Writing the header to /dev/full fails, so the output, though it could be written, must not
  // replace o.c either.
  const Outcome full = Quorvel(m_dir, {"-o", "o.c", "--header", "/dev/full", "a.bin"});
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, "quorvel: /dev/full: No space left on device\n");
  unchanged("/dev/full");

  const Outcome folder = Quorvel(m_dir, {"-o", "o.c", "--header", "folder.h", "a.bin"});
  EXPECT_EQ(folder.exitCode, 1);
  EXPECT_EQ(folder.err, "quorvel: folder.h: Is a directory\n");
  unchanged("folder");

  // A file size limit that the output reaches and the header would not.
  WriteFile(m_dir.Path("big"), std::string(1 << 20, 'x'));
  // 64 KiB stops the output of a 1 MiB input while the header stays small; o.h must still not be
  // replaced.
  const Outcome limited = Quorvel(m_dir, {"-o", "o.c", "--header", "o.h", "big"}, "", [] {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  // big is removed before the check, since it is not among the expected entries.
  std::remove(m_dir.Path("big").c_str());
  EXPECT_EQ(limited.exitCode, 1);
  EXPECT_EQ(limited.err, "quorvel: o.c: File too large\n");
  unchanged("file size limit");

  // With nothing in the way, both files are written, and the output starts with the include of
  // o.h.
  const Outcome written = Quorvel(m_dir, {"-o", "o.c", "--header", "o.h", "a.bin"});
  EXPECT_EQ(written.exitCode, 0) << written.err;
  EXPECT_EQ(ReadFile(m_dir.Path("o.c")).rfind("#include \"o.h\"\r\n", 0), 0u);
  EXPECT_NE(ReadFile(m_dir.Path("o.h")).find("extern const char a_bin[9];"), std::string::npos);
}

// The include names the header from the output's real folder, and as given when the output is
// a descriptor; the guard tells headers of one file name apart by what they declare.
TEST_F(CliTest, IncludePathAndGuard) {
  std::filesystem::create_directories(m_dir.Path("real/gen"));
  std::filesystem::create_directories(m_dir.Path("inc"));
  // build links to real/gen, so the output lands in real/gen and the include must be counted from
  // there: ../../inc/x.h, not the ../inc/x.h that build/ would suggest.
  std::filesystem::create_symlink("real/gen", m_dir.Path("build"));
  const Outcome linked = Quorvel(m_dir, {"-o", "build/x.c", "--header", "inc/x.h", "a.bin"});
  EXPECT_EQ(linked.exitCode, 0) << linked.err;
  EXPECT_EQ(ReadFile(m_dir.Path("real/gen/x.c")).rfind("#include \"../../inc/x.h\"\r\n", 0), 0u);

  // Standard output, under any of these four names, has no folder, so the include is inc/x.h, the
  // header path as given.
  for (const std::string output : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    const Outcome described =
        Quorvel(m_dir, {"-o", output, "--header", "inc/x.h", "--no-comments", "a.bin"});
    EXPECT_EQ(described.exitCode, 0) << described.err;
    EXPECT_EQ(described.out.rfind("#include \"inc/x.h\"\r\n", 0), 0u) << output;
  }

  // FNV-1a of "a_bin\n" and of "b_txt\n".
  const Outcome first = Quorvel(m_dir, {"-o", "inc/1.c", "--header", "inc/assets.h", "a.bin"});
  // The two headers share the file name assets.h but declare different arrays, so their guards
  // differ.
  const Outcome second = Quorvel(m_dir, {"-o", "real/2.c", "--header", "real/assets.h", "b.txt"});
  EXPECT_EQ(first.exitCode + second.exitCode, 0) << first.err << second.err;
  EXPECT_EQ(ReadFile(m_dir.Path("inc/assets.h")).rfind("#ifndef QUORVEL_ASSETS_H_5D2F0E88\r\n", 0),
            0u);
  EXPECT_EQ(ReadFile(m_dir.Path("real/assets.h")).rfind("#ifndef QUORVEL_ASSETS_H_25552F58\r\n", 0),
            0u);
}

TEST_F(CliTest, DashReadsStandardInput) {
  // Two pipelines: the string form with --name text reads the two bytes hi, and the classic form
  // converts the same input under the name stdin.
  const std::string command = "cd " + m_dir.Root().string() + " && printf 'hi' | " +
                              std::string(QUORVEL_CLI) + " -o out.c --no-comments " +
                              "--form string --name text - && printf 'hi' | " + QUORVEL_CLI +
                              " -o classic.c --no-comments -";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Without --nul, text[2] holds exactly h and i with no terminator, which C accepts and C++
  // rejects; hence the #error for C++ compilers.
  EXPECT_EQ(ReadFile(m_dir.Path("out.c")),
            "#if defined(__GNUC__)\r\n#pragma GCC diagnostic push\r\n"
            "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\r\n"
            "#endif\r\n#if defined(__cplusplus)\r\n#error \"compile this file as C (C++ programs "
            "declare its arrays through a header), or convert with --nul or --form array\"\r\n"
            "#endif\r\n\r\nconst char text[2] = \r\n\t\"hi\"\r\n;\r\n\r\n"
            "#if defined(__GNUC__)\r\n#pragma GCC diagnostic pop\r\n#endif\r\n");
  EXPECT_EQ(ReadFile(m_dir.Path("classic.c")),
            "const char stdin[] = { \r\n\t0x68, 0x69, \r\n}; \r\n\r\n");
}

// The string form declares the length first: standard input is read whole, then written in the
// same pieces a file of the same bytes gives; written in order to standard output, it checks the
// exact sizes by which pieces of a file are placed.
TEST_F(CliTest, StringFormFromAPipeEqualsFromAFile) {
  // A fixed seed makes the same bytes on every run.
  std::mt19937 random(7);
  std::string bytes(300 * 1024 + 5, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  WriteFile(m_dir.Path("big.bin"), bytes);
  // The piped run and the file run use the same options, so only where the input comes from
  // differs.
  const std::string options = " --form string --size --no-comments --name big -n 100 ";
  const std::string command = "cd " + m_dir.Root().string() + " && cat big.bin | " + QUORVEL_CLI +
                              options + "-o - - >piped.c && " + QUORVEL_CLI + options +
                              "-o file.c big.bin";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string fromFile = ReadFile(m_dir.Path("file.c"));
  // The declared length is the whole input, 300 * 1024 + 5 = 307205, which a pipe yields only
  // after being read to its end.
  EXPECT_NE(fromFile.find("const char big[307205] = "), std::string::npos);
  EXPECT_TRUE(ReadFile(m_dir.Path("piped.c")) == fromFile);
}

}  // namespace
