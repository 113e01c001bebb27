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

struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

// Starts quorvel in `dir` with `arguments`, after `prepare` ran in the child (descriptors,
// limits). A child that still runs after a minute is ended by SIGALRM.
pid_t Start(const test_support::TempDir& dir, std::vector<std::string> arguments,
            const std::function<void()>& prepare) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.Root().c_str()) != 0) _exit(127);
    prepare();
    alarm(60);
    std::vector<char*> argv{const_cast<char*>(QUORVEL_CLI)};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(QUORVEL_CLI, argv.data());
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Runs quorvel in `dir` with `arguments`; standard output goes to `stdoutPath` when given.
Outcome Quorvel(
    const test_support::TempDir& dir, std::vector<std::string> arguments,
    const std::string& stdoutPath = "", const std::function<void()>& prepare = [] {}) {
  const std::string outPath = stdoutPath.empty() ? dir.Path(".stdout") : stdoutPath;
  const std::string errPath = dir.Path(".stderr");
  const int status = Wait(Start(dir, arguments, [&] {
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

// What the folder holds besides the fixture's inputs: the output and nothing stray.
std::vector<std::string> Written(const test_support::TempDir& dir) {
  std::vector<std::string> names;
  for (const std::string& name : test_support::Entries(dir.Root())) {
    if (name != "a.bin" && name != "b.txt" && name != "in" && name != "big") names.push_back(name);
  }
  return names;
}

// A run blocked on its input is ended by a signal: it must end as the signal says, remove what
// it was writing and keep the previous output. `named` hides /proc from the run, so that the
// output cannot be an unnamed file and is a temporary beside the target.
void InterruptedRunsLeaveNothing(const test_support::TempDir& dir, bool named) {
  ASSERT_EQ(mkfifo(dir.Path("in").c_str(), 0600), 0);
  const std::string chunk(1 << 20, 'z');
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    if (named && signal == SIGKILL) continue;  // uncatchable: only an unnamed file helps
    WriteFile(dir.Path("out.c"), "previous");
    const pid_t pid = Start(dir, {"-o", "out.c", "in"}, [named] {
      if (named && (unshare(CLONE_NEWNS) != 0 ||
                    mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    mount("none", "/proc", "tmpfs", 0, nullptr) != 0)) {
        _exit(126);
      }
    });
    const int in = open(dir.Path("in").c_str(), O_WRONLY);
    // The pipe holds far less than this: once written, the run is converting.
    ASSERT_EQ(write(in, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    if (named) {
      EXPECT_EQ(Written(dir).size(), 2u) << "no temporary beside the output";
    }
    kill(pid, signal);
    const int status = Wait(pid);
    close(in);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << " " << status;
    EXPECT_EQ(ReadFile(dir.Path("out.c")), "previous") << signal;
    EXPECT_EQ(Written(dir), std::vector<std::string>{"out.c"}) << signal;
  }
}

TEST_F(CliTest, InterruptedRunsLeaveNothing) { InterruptedRunsLeaveNothing(m_dir, false); }

TEST_F(CliTest, InterruptedRunsRemoveTheirTemporary) {
  const bool canHideProc = test_support::InChild([] {
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
  });
  if (!canHideProc) GTEST_SKIP() << "cannot hide /proc in a mount namespace here (needs root)";
  InterruptedRunsLeaveNothing(m_dir, true);
}

TEST_F(CliTest, FileSizeLimitIsAWriteFailure) {
  WriteFile(m_dir.Path("big"), std::string(1 << 20, 'x'));
  WriteFile(m_dir.Path("out.c"), "previous");
  const Outcome run = Quorvel(m_dir, {"-o", "out.c", "big"}, "", [] {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "quorvel: out.c: File too large\n");
  EXPECT_EQ(ReadFile(m_dir.Path("out.c")), "previous");
  EXPECT_EQ(Written(m_dir), std::vector<std::string>{"out.c"});
}

// `quorvel -o /dev/stdout x >> log` must append to the log, and a descriptor shared with other
// writers must be written at its position: nothing before it is lost, nothing renamed over it.
TEST_F(CliTest, PathsNamingADescriptorAreWrittenThrough) {
  struct Case {
    std::string output;
    int fd;
    int flags;
  };
  const Case cases[] = {
      {"/dev/stdout", 1, O_APPEND}, {"/dev/fd/1", 1, 0}, {"/proc/self/fd/1", 1, O_APPEND},
      {"/dev/stderr", 2, 0},        {"/dev/fd/5", 5, 0}, {"/proc/self/fd/5", 5, O_APPEND},
  };
  const std::string expected = CoreOutput(m_dir, {}, {"a.bin"});
  const std::string log = m_dir.Path("log");
  for (const Case& c : cases) {
    WriteFile(log, "before\n");
    const int status = Wait(Start(m_dir, {"-o", c.output, "a.bin"}, [&] {
      const int fd = open(log.c_str(), O_WRONLY | c.flags);
      lseek(fd, 0, SEEK_END);
      dup2(fd, c.fd);
    }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.output;
    EXPECT_EQ(ReadFile(log), "before\n" + expected) << c.output;
    EXPECT_EQ(test_support::Entries(m_dir.Root()),
              (std::vector<std::string>{"a.bin", "b.txt", "log"}))
        << c.output;
  }
}

// With standard input closed, the output would take descriptor 0 and /dev/stdin would read the
// output as it grows, without end (a file size limit stops that fault here).
TEST_F(CliTest, ClosedStandardStreamsAreNotTakenByTheOutput) {
  WriteFile(m_dir.Path("big"), std::string(200 << 10, 'b'));
  const std::string expected =
      CoreOutput(m_dir, {}, {"big"}) + "const char stdin[] = { \t\t//\t/dev/stdin\r\n}; \r\n\r\n";
  for (const int closed : {0, 1, 2}) {
    const int status = Wait(Start(m_dir, {"-o", "out.c", "big", "/dev/stdin"}, [closed] {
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
  const bool threadsRefused = test_support::InChild([] {
    if (!test_support::RefuseNewThreads()) return false;
    pthread_t thread;
    return pthread_create(
               &thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr) == EAGAIN;
  });
  if (!threadsRefused) GTEST_SKIP() << "cannot make thread creation fail here (seccomp)";
  std::string bytes(3 << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 >> 3);
  WriteFile(m_dir.Path("big"), bytes);
  const std::string expected = CoreOutput(m_dir, {}, {"big"});
  // Written at offsets by two workers, or in order with a writer thread.
  for (const std::string output : {"out.c", "-"}) {
    const Outcome alone = Quorvel(m_dir, {"-o", output, "big"}, m_dir.Path("stdout"), [] {
      if (!test_support::RefuseNewThreads()) _exit(126);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the leak check needs a thread at exit
    });
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_TRUE(ReadFile(m_dir.Path(output == "-" ? "stdout" : output)) == expected) << output;
  }
}

// Running out of memory ends the run with a message: no exception leaves main unreported.
TEST_F(CliTest, NoMemoryIsReported) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#endif
  WriteFile(m_dir.Path("big"), std::string(3 << 20, 'x'));
  // The smallest address space in which quorvel starts, then a little more: too little for its
  // buffers.
  rlim_t least = 1 << 20;
  while (least < (rlim_t{1} << 30) && Quorvel(m_dir, {"--version"}, "", [least] {
                                        const rlimit limit{least, least};
                                        setrlimit(RLIMIT_AS, &limit);
                                      }).exitCode != 0) {
    least += 128 << 10;
  }
  WriteFile(m_dir.Path("out.c"), "previous");
  for (const std::string output : {"-", "out.c"}) {
    const Outcome starved = Quorvel(m_dir, {"-o", output, "big"}, "", [least] {
      const rlimit limit{least + (256 << 10), least + (256 << 10)};
      setrlimit(RLIMIT_AS, &limit);
    });
    EXPECT_EQ(starved.exitCode, 1) << output;
    EXPECT_EQ(starved.err.rfind("quorvel: ", 0), 0u) << starved.err;
    EXPECT_NE(starved.err.find("bad_alloc"), std::string::npos) << starved.err;
    EXPECT_EQ(ReadFile(m_dir.Path("out.c")), "previous");
    EXPECT_EQ(Written(m_dir), std::vector<std::string>{"out.c"});
  }
}

}  // namespace

namespace {

// With an option for builds, names that cannot compile and options that cannot work together are
// usage errors: nothing is written, not even a temporary file, and the message names the inputs.
TEST_F(CliTest, BuildUsageErrorsWriteNothing) {
  const std::string advice = "quorvel: choose other names with --name (one FILE) or --prefix\n";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--size", "a.bin", "sub/a.bin"},
       "quorvel: 'a.bin' and 'sub/a.bin' both give the name 'a_bin'\n" + advice},
      {{"--size", "a", "a_size"},
       "quorvel: 'a' and 'a_size' both give the name 'a_size'\n" + advice},
      {{"--type", "uint8_t", "sub/", "a.bin"}, "quorvel: 'sub/' gives an empty name\n" + advice},
      {{"--static", "x/int", "b.txt", "x/class"},
       "quorvel: 'x/int' gives the name 'int', a C or C++ keyword or a name of the C library\n"
       "quorvel: 'x/class' gives the name 'class', a C or C++ keyword or a name of the C "
       "library\n" +
           advice},
      {{"--nul", "-"},
       "quorvel: '-' gives the name 'stdin', a C or C++ keyword or a name of the C library\n" +
           advice},
      {{"--name", "x", "a.bin", "b.txt"},
       "quorvel: --name names the array of one FILE; 2 were given (use --prefix)\n"},
      {{"--name", "3x", "a.bin"},
       "quorvel: invalid name '3x': expected a C identifier (letters, digits, _; no digit "
       "first)\n"},
      {{"--name", "while", "a.bin"},
       "quorvel: 'a.bin' gives the name 'while', a C or C++ keyword or a name of the C library\n" +
           advice},
      {{"--prefix", "a-", "a.bin"},
       "quorvel: invalid prefix 'a-': expected a C identifier (letters, digits, _; no digit "
       "first)\n"},
      {{"--align", "3", "a.bin"},
       "quorvel: invalid alignment '3': expected a power of two from 1 to 4096\n"},
      {{"--align=8192", "a.bin"},
       "quorvel: invalid alignment '8192': expected a power of two from 1 to 4096\n"},
      {{"--type", "int", "a.bin"},
       "quorvel: invalid type 'int': expected char, 'unsigned char', 'signed char' or uint8_t\n"},
      {{"--form", "hex", "a.bin"}, "quorvel: invalid form 'hex': expected array, string or object\n"},
      {{"--static", "--header", "x.h", "a.bin"},
       "quorvel: --static and --header exclude each other: a header declares arrays that other "
       "files link to\n"},
      {{"--header", "hex.cpp", "a.bin"},
       "quorvel: the header and the output are the same file 'hex.cpp'\n"},
      {{"a.bin", "--header"}, "quorvel: option '--header' requires an argument\n"},
  };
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

// Without them, the same names give the classic output as before, with a warning each.
TEST_F(CliTest, ClassicModeWarnsAboutNamesAndWritesAsBefore) {
  std::filesystem::create_directory(m_dir.Path("sub"));
  WriteFile(m_dir.Path("sub/a.bin"), "other");
  WriteFile(m_dir.Path("int"), "x");
  const Outcome run = Quorvel(m_dir, {"-o", "-", "a.bin", "sub/a.bin", "int"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, CoreOutput(m_dir, {}, {"a.bin", "sub/a.bin", "int"}));
  EXPECT_EQ(run.err,
            "quorvel: warning: 'a.bin' and 'sub/a.bin' both give the name 'a_bin': the output may "
            "not compile; choose other names with --name (one FILE) or --prefix\n"
            "quorvel: warning: 'int' gives the name 'int', a C or C++ keyword or a name of the C "
            "library: the output may not compile; choose other names with --name (one FILE) or "
            "--prefix\n");
}

TEST_F(CliTest, BuildOptionsReachTheCore) {
  struct Case {
    std::vector<std::string> options;
    BuildOptions build;
  };
  BuildOptions strings;
  strings.form = OutputForm::String;
  strings.elementType = ElementType::UnsignedChar;
  strings.sizeSymbols = true;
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

TEST_F(CliTest, HeaderIsWrittenBesideTheOutputAndIncluded) {
  std::filesystem::create_directories(m_dir.Path("gen/src"));
  std::filesystem::create_directories(m_dir.Path("gen/include"));
  const Outcome run = Quorvel(m_dir, {"--header", "gen/include/assets.h", "--size", "--type",
                                      "unsigned char", "-o", "gen/src/assets.c", "a.bin"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFile(m_dir.Path("gen/src/assets.c"))
                .rfind("#include <stddef.h>\r\n#include \"../include/assets.h\"\r\n\r\n", 0),
            0u);
  EXPECT_EQ(ReadFile(m_dir.Path("gen/include/assets.h")),
            "#ifndef QUORVEL_ASSETS_H\r\n#define QUORVEL_ASSETS_H\r\n\r\n#include <stddef.h>\r\n"
            "\r\n#ifdef __cplusplus\r\nextern \"C\" {\r\n#endif\r\n\r\n"
            "extern const unsigned char a_bin[9];\r\nextern const size_t a_bin_size;\r\n\r\n"
            "#ifdef __cplusplus\r\n}\r\n#endif\r\n\r\n#endif\r\n");

  // A header that cannot be placed is reported before the output is touched.
  WriteFile(m_dir.Path("x.c"), "previous");
  const Outcome failed = Quorvel(m_dir, {"--header", "nowhere/x.h", "-o", "x.c", "a.bin"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(failed.err, "quorvel: nowhere/x.h: No such file or directory\n");
  EXPECT_EQ(ReadFile(m_dir.Path("x.c")), "previous");
}

TEST_F(CliTest, DashReadsStandardInput) {
  const std::string command = "cd " + m_dir.Root().string() + " && printf 'hi' | " +
                              std::string(QUORVEL_CLI) + " -o out.c --no-comments " +
                              "--form string --name text - && printf 'hi' | " + QUORVEL_CLI +
                              " -o classic.c --no-comments -";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(m_dir.Path("out.c")),
            "#if defined(__GNUC__)\r\n#pragma GCC diagnostic ignored \"-Woverlength-strings\"\r\n"
            "#endif\r\n#if defined(__cplusplus)\r\n#error \"compile this file as C (C++ programs "
            "declare its arrays through a header), or convert with --nul or --form array\"\r\n"
            "#endif\r\n\r\nconst char text[2] = \r\n\t\"hi\"\r\n;\r\n\r\n");
  EXPECT_EQ(ReadFile(m_dir.Path("classic.c")),
            "const char stdin[] = { \r\n\t0x68, 0x69, \r\n}; \r\n\r\n");
}

// The string form declares the length first: standard input is read whole, then written in the
// same pieces a file of the same bytes gives; written in order to standard output, it checks the
// exact sizes by which pieces of a file are placed.
TEST_F(CliTest, StringFormFromAPipeEqualsFromAFile) {
  std::mt19937 random(7);
  std::string bytes(300 * 1024 + 5, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  WriteFile(m_dir.Path("big.bin"), bytes);
  const std::string options = " --form string --size --no-comments --name big -n 100 ";
  const std::string command = "cd " + m_dir.Root().string() + " && cat big.bin | " + QUORVEL_CLI +
                              options + "-o - - >piped.c && " + QUORVEL_CLI + options +
                              "-o file.c big.bin";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string fromFile = ReadFile(m_dir.Path("file.c"));
  EXPECT_NE(fromFile.find("const char big[307205] = "), std::string::npos);
  EXPECT_TRUE(ReadFile(m_dir.Path("piped.c")) == fromFile);
}

}  // namespace
