#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

#include "conversion/compress/compressor.h"
#include "conversion/conversion.h"
#include "conversion/files/file_io.h"
#include "conversion/files/output_sink.h"
#include "conversion/text/array_format.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

using test_support::Exists;
using test_support::ReadFile;
using test_support::WriteFile;
namespace fs = std::filesystem;
using Status = ConversionResult::Status;

// The system's own words for a missing file or folder: Windows has its own, not the C runtime's.
#ifdef _WIN32
std::string SystemReason(DWORD code) {
  SetLastError(code);
  return file_io::LastError();
}
const std::string kNoSuchFile = SystemReason(ERROR_FILE_NOT_FOUND);
const std::string kNoSuchFolder = SystemReason(ERROR_PATH_NOT_FOUND);
#else
const std::string kNoSuchFile = "No such file or directory";
const std::string kNoSuchFolder = kNoSuchFile;
#endif

std::string Golden(const std::string& name) {
  return ReadFile(std::string(QUORVEL_GOLDEN_DIR) + "/" + name);
}

ConversionSettings Settings(const std::string& output, int32_t bytesPerLine, bool comments) {
  ConversionSettings settings;
  settings.outputPath = output;
  settings.bytesPerLine = bytesPerLine;
  settings.addComments = comments;
  return settings;
}

// Runs each test inside its own scratch folder, so relative names behave as a user's would.
class ConvertFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = fs::current_path();
    fs::current_path(m_dir.Root());
  }
  void TearDown() override { fs::current_path(m_previous); }

  void MakeMixedInputs() {
    WriteFile("a.bin", std::string("\x00\x09\x20\x7E\x7F\x80\xFF\x5C", 8));
    WriteFile("empty", "");
    fs::create_directory("sub");
    WriteFile("sub/7 bytes.txt", "1234567");
  }

  test_support::TempDir m_dir;
  fs::path m_previous;
};

TEST_F(ConvertFilesTest, WorkedExampleByteForByte) {
#ifdef _WIN32
  const std::string input = "C:\\data\\ab.bin";
  fs::create_directories("C:\\data");
#else
  const std::string input = "C:\\data\\ab.bin";  // an ordinary file name here
#endif
  WriteFile(input, "AB\n");
  for (const bool comments : {true, false}) {
    const ConversionResult result = ConvertFiles(Settings("hex.cpp", 2, comments), {input});
    EXPECT_TRUE(result.Complete());
    EXPECT_EQ(ReadFile("hex.cpp"), Golden(comments ? "ab_n2_comments.txt" : "ab_n2_plain.txt"));
  }
#ifdef _WIN32
  fs::remove(input);
#endif
}

TEST_F(ConvertFilesTest, SkipsWhatCannotBeReadAndReportsIt) {
  MakeMixedInputs();
  const ConversionResult result =
      ConvertFiles(Settings("out.cpp", 4, true),
                   {"a.bin", "missing.bin", "empty", "sub", "a.bin", "sub/7 bytes.txt"});
  EXPECT_EQ(ReadFile("out.cpp"), Golden("mixed_n4_comments.txt"));
  EXPECT_EQ(result.status, Status::Written);
  ASSERT_EQ(result.problems.size(), 2u);
  EXPECT_EQ(result.problems[0].index, 1u);
  EXPECT_EQ(result.problems[0].path, "missing.bin");
  EXPECT_EQ(result.problems[0].kind, EntryProblem::Kind::Skipped);
  EXPECT_EQ(result.problems[0].reason, kNoSuchFile);
  EXPECT_EQ(result.problems[1].index, 3u);
  EXPECT_EQ(result.problems[1].kind, EntryProblem::Kind::Skipped);
  EXPECT_FALSE(result.problems[1].reason.empty());
  EXPECT_FALSE(result.Complete());
}

// Large outputs go out in blocks from a second thread, cut at fixed sizes: the file must still
// read as one formatted run, whatever the line length.
TEST_F(ConvertFilesTest, LargeInputsComeOutWhole) {
  std::string bytes(1024 * 1024 + 77, '\0');
  std::minstd_rand random(7);
  for (char& c : bytes) c = static_cast<char>(random());
  WriteFile("big.bin", bytes);
  for (const int32_t bytesPerLine : {16, 7, 800}) {
    for (const bool comments : {true, false}) {
      std::string expected = array_format::Header("big_bin", "big.bin", comments);
      std::vector<char> lines(array_format::MaxLinesSize(bytes.size(), bytesPerLine, comments));
      char* end = array_format::FormatLines(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            bytes.size(), bytesPerLine, comments, lines.data());
      expected.append(lines.data(), end);
      expected += array_format::kFooter;
      ASSERT_TRUE(ConvertFiles(Settings("hex.cpp", bytesPerLine, comments), {"big.bin", "big.bin"})
                      .Complete());
      EXPECT_TRUE(ReadFile("hex.cpp") == expected + expected) << bytesPerLine << " " << comments;
    }
  }
}

TEST_F(ConvertFilesTest, BytesPerLineIsClamped) {
  WriteFile("three", "xyz");
  const std::string oneEach =
      "const char three[] = { \r\n\t0x78, \r\n\t0x79, \r\n\t0x7A, \r\n}; \r\n\r\n";
  for (const int32_t value : {0, -3, INT32_MIN}) {
    ConvertFiles(Settings("out.cpp", value, false), {"three"});
    EXPECT_EQ(ReadFile("out.cpp"), oneEach) << value;
  }
  WriteFile("big", std::string(1601, 'q'));
  ConvertFiles(Settings("out.cpp", 801, false), {"big"});
  const std::string text = ReadFile("out.cpp");
  const size_t firstLine = text.find("\r\n") + 2;
  const size_t secondLine = text.find("\r\n", firstLine);
  EXPECT_EQ(secondLine - firstLine, 1 + 800 * 6u);
}

TEST_F(ConvertFilesTest, EmptyListTouchesNothing) {
  WriteFile("hex.cpp", "previous");
  for (const std::string output : {"hex.cpp", "", "no/such/folder/out.cpp"}) {
    const ConversionResult result = ConvertFiles(Settings(output, 16, true), {});
    EXPECT_EQ(result.status, Status::NothingToDo);
    EXPECT_TRUE(result.Complete());
  }
  EXPECT_EQ(ReadFile("hex.cpp"), "previous");
  EXPECT_EQ(test_support::Entries("."), std::vector<std::string>{"hex.cpp"});
}

// A sink that takes `capacity` bytes and then fails as a full disk does.
class FullSink : public OutputSink {
 public:
  explicit FullSink(size_t capacity) : m_capacity(capacity) {}
  std::string written;

 protected:
  bool WriteBlock(const char* data, size_t size) override {
    if (written.size() + size > m_capacity) return Fail("No space left on device");
    written.append(data, size);
    return true;
  }

 private:
  size_t m_capacity;
};

// Not one entry readable: nothing to write, so a previous output stays as it was and no file
// appears where there was none; into a sink, nothing is written either.
TEST_F(ConvertFilesTest, NoReadableEntryLeavesThePreviousOutput) {
  WriteFile("hex.cpp", "previous");
  fs::create_directory("folder");
  for (const std::string output : {"hex.cpp", "new.cpp"}) {
    const ConversionResult result = ConvertFiles(Settings(output, 16, true), {"gone", "folder"});
    EXPECT_EQ(result.status, Status::NothingRead) << output;
    ASSERT_EQ(result.problems.size(), 2u) << output;
    EXPECT_EQ(result.problems[0].reason, kNoSuchFile);
    EXPECT_FALSE(result.Complete());
  }
  EXPECT_EQ(ReadFile("hex.cpp"), "previous");
  EXPECT_EQ(test_support::Entries("."), (std::vector<std::string>{"folder", "hex.cpp"}));

  FullSink sink(SIZE_MAX);
  EXPECT_EQ(ConvertFilesTo(sink, Settings("-", 16, true), {"gone"}).status, Status::NothingRead);
  EXPECT_EQ(sink.written, "");
}

// One readable entry among unreadable ones is written as usual, with the others reported.
TEST_F(ConvertFilesTest, OneReadableEntryIsWritten) {
  WriteFile("hex.cpp", "previous");
  WriteFile("a", "1");
  const ConversionResult result = ConvertFiles(Settings("hex.cpp", 16, false), {"gone", "a"});
  EXPECT_EQ(result.status, Status::Written);
  EXPECT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(ReadFile("hex.cpp"), "const char a[] = { \r\n\t0x31, \r\n}; \r\n\r\n");
}

TEST_F(ConvertFilesTest, RewritesFromTheStartEachRun) {
  WriteFile("data", std::string(1000, 'A'));
  ConvertFiles(Settings("hex.cpp", 16, true), {"data"});
  WriteFile("data", "B");
  ConvertFiles(Settings("hex.cpp", 16, true), {"data"});
  EXPECT_EQ(ReadFile("hex.cpp"),
            "const char data[] = { \t\t//\tdata\r\n\t0x42, \t//\tB \r\n}; \r\n\r\n");
  EXPECT_EQ(test_support::Entries("."), (std::vector<std::string>{"data", "hex.cpp"}));
}

TEST_F(ConvertFilesTest, OutputListedAmongInputsIsReadAsItWas) {
  WriteFile("a", "1");
  WriteFile("hex.cpp", "old");
  const ConversionResult result =
      ConvertFiles(Settings("hex.cpp", 16, false), {"a", "hex.cpp", "a"});
  EXPECT_TRUE(result.Complete());
  const std::string a = "const char a[] = { \r\n\t0x31, \r\n}; \r\n\r\n";
  EXPECT_EQ(ReadFile("hex.cpp"),
            a + "const char hex_cpp[] = { \r\n\t0x6F, 0x6C, 0x64, \r\n}; \r\n\r\n" + a);
}

TEST_F(ConvertFilesTest, UnwritableOutputFailsAndLeavesNoTrace) {
  WriteFile("a", "1");
  const ConversionResult result = ConvertFiles(Settings("missing/hex.cpp", 16, true), {"a"});
  EXPECT_EQ(result.status, Status::OutputFailed);
  EXPECT_EQ(result.outputError, kNoSuchFolder);
  EXPECT_FALSE(result.Complete());
  EXPECT_EQ(test_support::Entries("."), std::vector<std::string>{"a"});
}

TEST_F(ConvertFilesTest, OutputNamingAFolderFails) {
  WriteFile("a", "1");
  fs::create_directory("dir");
  const ConversionResult result = ConvertFiles(Settings("dir", 16, true), {"a"});
  EXPECT_EQ(result.status, Status::OutputFailed);
  EXPECT_TRUE(fs::is_directory("dir"));
  EXPECT_TRUE(fs::is_empty("dir"));
}

TEST_F(ConvertFilesTest, FailingSinkSaysWhy) {
  WriteFile("big", std::string(1 << 20, 'x'));
  FullSink sink(100000);
  const ConversionResult result =
      ConvertFilesTo(sink, Settings("unused", 16, true), {"big", "big", "big"});
  EXPECT_EQ(result.status, Status::OutputFailed);
  EXPECT_EQ(result.outputError, "No space left on device");
}

// The in-order path (sinks, Windows) and the file path must agree byte for byte.
TEST_F(ConvertFilesTest, SinkGetsWhatTheFileGets) {
  std::string bytes(1024 * 1024 + 5, '\0');
  std::minstd_rand random(11);
  for (char& c : bytes) c = static_cast<char>(random());
  WriteFile("big.bin", bytes);
  WriteFile("small.bin", "xyz");
  const std::vector<std::string> inputs = {"small.bin", "big.bin", "missing", "small.bin",
                                           "big.bin"};
  for (const int32_t bytesPerLine : {16, 5}) {
    FullSink sink(SIZE_MAX);
    const ConversionResult toSink = ConvertFilesTo(sink, Settings("-", bytesPerLine, true), inputs);
    const ConversionResult toFile = ConvertFiles(Settings("hex.cpp", bytesPerLine, true), inputs);
    EXPECT_EQ(toSink.status, Status::Written);
    EXPECT_EQ(toSink.problems.size(), 1u);
    EXPECT_EQ(toFile.problems.size(), 1u);
    EXPECT_TRUE(sink.written == ReadFile("hex.cpp")) << bytesPerLine;
  }
}

#ifdef _WIN32

// Device names, in any case, with any extension, in any folder: written through, never taken
// for a file to be replaced.
TEST_F(ConvertFilesTest, DeviceNamesAreWrittenThrough) {
  WriteFile("a", "1");
  fs::create_directory("sub");
  for (const std::string output : {"NUL", "nul", "nul.txt", "NUL.tar.gz", "sub\\Nul.c"}) {
    const ConversionResult result = ConvertFiles(Settings(output, 16, true), {"a"});
    EXPECT_TRUE(result.Complete()) << output << ": " << result.outputError;
  }
  EXPECT_EQ(test_support::Entries("."), (std::vector<std::string>{"a", "sub"}));
  EXPECT_TRUE(fs::is_empty("sub"));
}

// A run ended from outside (killed here; a console close ends it so after a moment) leaves no
// temporary: the system removes it with the process. The run is blocked reading a pipe.
TEST_F(ConvertFilesTest, KilledRunLeavesNothing) {
  WriteFile("out.c", "previous");
  const std::string pipeName = "\\\\.\\pipe\\quorvel-test-" + std::to_string(GetCurrentProcessId());
  const HANDLE pipe = CreateNamedPipeA(pipeName.c_str(), PIPE_ACCESS_OUTBOUND,
                                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  std::string command = "\"" QUORVEL_CLI_EXE "\" -o out.c " + pipeName;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  ConnectNamedPipe(pipe, nullptr);
  // The pipe holds far less than this: once written, the run is converting.
  const std::string chunk(1 << 20, 'z');
  DWORD written = 0;
  EXPECT_TRUE(::WriteFile(pipe, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr));
  EXPECT_EQ(test_support::Entries(".").size(), 2u) << "no temporary beside the output";
  TerminateProcess(process.hProcess, 1);
  WaitForSingleObject(process.hProcess, 30000);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(pipe);
  EXPECT_EQ(ReadFile("out.c"), "previous");
  EXPECT_EQ(test_support::Entries("."), std::vector<std::string>{"out.c"});
}

// A full disk, reached through Wine's drive Z: on a small tmpfs that the test run mounts
// (QUORVEL_SMALL_DISK): the reason is the system's, and the previous file stays. The input makes
// one piece of output larger than the disk, so that the disk fills within one write: the system
// then takes part of it and reports success, and only the next call for the rest fails.
TEST_F(ConvertFilesTest, FullDiskIsReportedInTheSystemsWords) {
  const char* disk = std::getenv("QUORVEL_SMALL_DISK");
  if (disk == nullptr || !fs::is_directory(disk)) {
    GTEST_SKIP() << "no small disk mounted for this run (mounting one needs root)";
  }
  const std::string output = std::string(disk) + "\\hex.cpp";
  WriteFile("big", std::string(16 * 1024, 'x'));
  WriteFile(output, "previous");
  const ConversionResult result = ConvertFiles(Settings(output, 16, true), {"big"});
  EXPECT_EQ(result.status, Status::OutputFailed);
  EXPECT_EQ(result.outputError, SystemReason(ERROR_DISK_FULL));
  EXPECT_EQ(ReadFile(output), "previous");
  EXPECT_EQ(test_support::Entries(disk), std::vector<std::string>{"hex.cpp"});
  fs::remove(output);
}

#else

using test_support::InChild;

}  // namespace

// This test program is linked with `read` wrapped (-Wl,--wrap=read): a file can be made to fail
// after some bytes, and reads of a file are logged, through the calls the core itself makes.
extern "C" ssize_t __real_read(int fd, void* buffer, size_t size);
namespace {
std::mutex g_readMutex;
ino_t g_failingInode = 0, g_loggedInode = 0, g_growingInode = 0;
off_t g_failAfter = 0;
bool g_endInstead = false;       // the failing file ends there although its size says more
bool g_truncateInstead = false;  // the failing file is cut to that length there
std::string g_failingPath;
std::string g_growingPath, g_growth;
bool g_loggedWasRead = false;

ino_t InodeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}
}  // namespace

extern "C" ssize_t __wrap_read(int fd, void* buffer, size_t size) {
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    std::lock_guard<std::mutex> lock(g_readMutex);
    if (info.st_ino == g_loggedInode) g_loggedWasRead = true;
    if (info.st_ino == g_failingInode) {
      const off_t at = lseek(fd, 0, SEEK_CUR);
      if (at >= g_failAfter) {
        if (g_endInstead) return 0;
        if (g_truncateInstead) {
          if (truncate(g_failingPath.c_str(), g_failAfter) != 0) std::abort();
          return __real_read(fd, buffer, size);
        }
        errno = EIO;
        return -1;
      }
      size = std::min(size, static_cast<size_t>(g_failAfter - at));
    }
    if (info.st_ino == g_growingInode) {
      const int out = open(g_growingPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (out < 0 || write(out, g_growth.data(), g_growth.size()) < 0) std::abort();
      close(out);
      g_growingInode = 0;
    }
  }
  return __real_read(fd, buffer, size);
}

namespace {

// While it lives, one of the shim's inodes names `path`'s file, with the settings `set` makes
// beside it; then none.
class ShimmedFile {
 public:
  template <typename Set>
  ShimmedFile(ino_t& inode, const std::string& path, Set set) : m_inode(inode) {
    std::lock_guard<std::mutex> lock(g_readMutex);
    inode = InodeOf(path);
    set();
  }
  ~ShimmedFile() {
    std::lock_guard<std::mutex> lock(g_readMutex);
    m_inode = 0;
  }
  ShimmedFile(const ShimmedFile&) = delete;
  ShimmedFile& operator=(const ShimmedFile&) = delete;

 private:
  ino_t& m_inode;
};

// While it lives, reading `path` fails with EIO once `failAfter` bytes were delivered, or there
// finds the file's end (`Ends`, as files of /sys whose size is not their length do), or the file
// cut to that length (`Shrinks`).
class FlakyInput : ShimmedFile {
 public:
  enum Way { Fails, Ends, Shrinks };
  FlakyInput(const std::string& path, off_t failAfter, Way way = Fails)
      : ShimmedFile(g_failingInode, path, [&] {
          g_failAfter = failAfter;
          g_endInstead = way == Ends;
          g_truncateInstead = way == Shrinks;
          g_failingPath = path;
        }) {}
};

// While it lives, `growth` is appended to `path` just before its first read.
class GrowingInput : ShimmedFile {
 public:
  GrowingInput(const std::string& path, const std::string& growth)
      : ShimmedFile(g_growingInode, path, [&] {
          g_growingPath = path;
          g_growth = growth;
        }) {}
};

// While it lives, tells whether `path` was read (in this process).
class ReadLog : ShimmedFile {
 public:
  explicit ReadLog(const std::string& path)
      : ShimmedFile(g_loggedInode, path, [] { g_loggedWasRead = false; }) {}
  bool WasRead() const {
    std::lock_guard<std::mutex> lock(g_readMutex);
    return g_loggedWasRead;
  }
};

// What converting `path` alone writes, with its path comment naming `shownAs`.
std::string ConvertedAlone(const std::string& path, int32_t bytesPerLine,
                           const std::string& shownAs = "") {
  EXPECT_TRUE(ConvertFiles(Settings("alone.cpp", bytesPerLine, false), {path}).Complete());
  std::string text = ReadFile("alone.cpp");
  std::remove("alone.cpp");
  if (!shownAs.empty()) {
    const std::string from = MakeIdentifier(path), to = MakeIdentifier(shownAs);
    text.replace(text.find(from), from.size(), to);
  }
  return text;
}

TEST_F(ConvertFilesTest, WriteFailureKeepsThePreviousOutput) {
  WriteFile("big", std::string(1 << 20, 'x'));
  WriteFile("hex.cpp", "previous");
  // The file size limit makes writes fail as a full disk would, without privileges.
  EXPECT_TRUE(InChild([] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    const ConversionResult result = ConvertFiles(Settings("hex.cpp", 16, true), {"big"});
    return result.status == Status::OutputFailed && result.outputError == "File too large";
  }));
  EXPECT_EQ(ReadFile("hex.cpp"), "previous");
  EXPECT_EQ(test_support::Entries("."), (std::vector<std::string>{"big", "hex.cpp"}));
}

TEST_F(ConvertFilesTest, FullDiskKeepsThePreviousOutput) {
  fs::create_directory("disk");
  if (mount("tmpfs", "disk", "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  }
  WriteFile("big", std::string(1 << 20, 'x'));
  WriteFile("disk/hex.cpp", "previous");
  const ConversionResult result = ConvertFiles(Settings("disk/hex.cpp", 16, true), {"big"});
  EXPECT_EQ(result.status, Status::OutputFailed);
  EXPECT_EQ(result.outputError, "No space left on device");
  EXPECT_EQ(ReadFile("disk/hex.cpp"), "previous");
  EXPECT_EQ(test_support::Entries("disk"), std::vector<std::string>{"hex.cpp"});
  umount("disk");
}

TEST_F(ConvertFilesTest, DevicesAreWrittenThrough) {
  WriteFile("a", "1");
  EXPECT_TRUE(ConvertFiles(Settings("/dev/null", 16, true), {"a"}).Complete());
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  const ConversionResult full = ConvertFiles(Settings("/dev/full", 16, true), {"a"});
  EXPECT_EQ(full.status, Status::OutputFailed);
  EXPECT_EQ(full.outputError, "No space left on device");
}

TEST_F(ConvertFilesTest, LinesDoNotDependOnHowAPipeDeliversBytes) {
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  std::thread writer([] {
    const int fd = open("pipe", O_WRONLY);
    for (int i = 0; i < 40; ++i) {
      const char byte = static_cast<char>('a' + i % 26);
      (void)write(fd, &byte, 1);
      usleep(200);
    }
    close(fd);
  });
  const ConversionResult result = ConvertFiles(Settings("hex.cpp", 16, false), {"pipe"});
  writer.join();
  EXPECT_TRUE(result.Complete());
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += static_cast<char>('a' + i % 26);
  fs::create_directory("regular");
  WriteFile("regular/pipe", bytes);
  ConvertFiles(Settings("file.cpp", 16, false), {"regular/pipe"});
  EXPECT_EQ(ReadFile("hex.cpp"), ReadFile("file.cpp"));
}

TEST_F(ConvertFilesTest, ReadErrorKeepsWhatWasReadAndIsReported) {
  const std::string bytes = "0123456789abcdefghijklmnopqrstuvwxyz";
  WriteFile("flaky", bytes);
  WriteFile("after", "!");
  const FlakyInput flaky("flaky", 21);
  const ConversionResult result = ConvertFiles(Settings("hex.cpp", 8, false), {"flaky", "after"});
  EXPECT_EQ(result.status, Status::Written);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0].index, 0u);
  EXPECT_EQ(result.problems[0].kind, EntryProblem::Kind::CutShort);
  EXPECT_EQ(result.problems[0].reason, "Input/output error");
  WriteFile("kept", bytes.substr(0, 21));
  EXPECT_EQ(ReadFile("hex.cpp"), ConvertedAlone("kept", 8, "flaky") + ConvertedAlone("after", 8));
}

// The string form declares each array's length before its data. Whatever the file does while it
// is read, the declared length, the literal, the size symbol and the length given to the header
// agree, and what happened is told truly; the array form holds what the file delivered.
TEST_F(ConvertFilesTest, DeclaredLengthsHoldWhateverTheFileDoes) {
  enum class Change { Shrinks, Fails, EndsSoonerThanItsSize, Grows, ReadFromAnOffset };
  struct Case {
    Change change;
    OutputForm form;
    std::string text;  // from the array's opening on
    unsigned long long size;
    std::string problem;  // empty for none
  };
  const std::string zeros = ", after 6 of its 10 bytes: the rest of the length declared is zeros";
  const std::string string6 =
      "const char f[10] = \r\n\t\"0123\"\r\n\t\"45\\000\\000\"\r\n\t\"\\000\\000\"\r\n;\r\n"
      "const size_t f_size = 10;\r\n\r\n";
  const std::string array6 =
      "const char f[] = { \r\n\t0x30, 0x31, 0x32, 0x33, \r\n\t0x34, 0x35, \r\n}; \r\n"
      "const size_t f_size = 6;\r\n\r\n";
  const Case cases[] = {
      {Change::Shrinks, OutputForm::String, string6, 10,
       "the file shrank while it was read" + zeros},
      {Change::Shrinks, OutputForm::Array, array6, 6,
       "the file shrank while it was read: 6 of its 10 bytes"},
      {Change::Fails, OutputForm::String, string6, 10, "Input/output error" + zeros},
      {Change::Fails, OutputForm::Array, array6, 6, "Input/output error"},
      // The array form takes what such a file delivers; the string form has declared its size.
      {Change::EndsSoonerThanItsSize, OutputForm::String, string6, 10,
       "the file ended sooner than its size said" + zeros},
      {Change::EndsSoonerThanItsSize, OutputForm::Array, array6, 6, ""},
      // Appended to as it is first read: the string form stops at the length it declared.
      {Change::Grows, OutputForm::String,
       "const char f[10] = \r\n\t\"0123\"\r\n\t\"4567\"\r\n\t\"89\"\r\n;\r\n"
       "const size_t f_size = 10;\r\n\r\n",
       10, "the file grew while it was read: only the 10 bytes it had when opened were converted"},
      {Change::Grows, OutputForm::Array,
       "const char f[] = { \r\n\t0x30, 0x31, 0x32, 0x33, \r\n\t0x34, 0x35, 0x36, 0x37, \r\n"
       "\t0x38, 0x39, 0x61, 0x62, \r\n\t0x63, \r\n}; \r\nconst size_t f_size = 13;\r\n\r\n",
       13, ""},
      // Standard input that is this file, three bytes of which were read before the run.
      {Change::ReadFromAnOffset, OutputForm::String,
       "const char f[7] = \r\n\t\"3456\"\r\n\t\"789\"\r\n;\r\nconst size_t f_size = 7;\r\n\r\n", 7,
       ""},
      {Change::ReadFromAnOffset, OutputForm::Array,
       "const char f[] = { \r\n\t0x33, 0x34, 0x35, 0x36, \r\n\t0x37, 0x38, 0x39, \r\n}; \r\n"
       "const size_t f_size = 7;\r\n\r\n",
       7, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.change)) +
                 (c.form == OutputForm::String ? " string" : " array"));
    WriteFile("f", "0123456789");
    ConversionSettings settings = Settings("hex.c", 4, false);
    settings.build.form = c.form;
    settings.build.sizeSymbols = true;
    settings.build.names = {"f"};
    ConversionResult result;
    {
      const bool flakes = c.change == Change::Shrinks || c.change == Change::Fails ||
                          c.change == Change::EndsSoonerThanItsSize;
      const FlakyInput flaky(flakes ? "f" : "", 6,
                             c.change == Change::Shrinks ? FlakyInput::Shrinks
                             : c.change == Change::Fails ? FlakyInput::Fails
                                                         : FlakyInput::Ends);
      const GrowingInput growing(c.change == Change::Grows ? "f" : "", "abc");
      if (c.change == Change::ReadFromAnOffset) {
        const int saved = dup(0);
        const int file = open("f", O_RDONLY);
        ASSERT_EQ(lseek(file, 3, SEEK_SET), 3);
        dup2(file, 0);
        close(file);
        result = ConvertFiles(settings, {"-"});
        dup2(saved, 0);
        close(saved);
      } else {
        result = ConvertFiles(settings, {"f"});
      }
    }
    EXPECT_EQ(result.status, Status::Written);
    const std::string text = ReadFile("hex.c");
    const size_t opening = text.find("const char f[");
    ASSERT_NE(opening, std::string::npos) << text;
    // The string form ends by restoring the diagnostics it quietened.
    const std::string closing =
        c.form == OutputForm::String
            ? "#if defined(__GNUC__)\r\n#pragma GCC diagnostic pop\r\n#endif\r\n"
            : "";
    EXPECT_EQ(text.substr(opening), c.text + closing);
    ASSERT_EQ(result.arrays.size(), 1u);
    EXPECT_EQ(result.arrays[0].size, c.size);
    if (c.problem.empty()) {
      EXPECT_TRUE(result.problems.empty()) << result.problems[0].reason;
    } else {
      ASSERT_EQ(result.problems.size(), 1u);
      EXPECT_EQ(result.problems[0].kind, EntryProblem::Kind::CutShort);
      EXPECT_EQ(result.problems[0].reason, c.problem);
    }
  }
}

TEST_F(ConvertFilesTest, ReplacingKeepsPermissionsAndFollowsLinks) {
  WriteFile("a", "1");
  WriteFile("real.cpp", "previous");
  ASSERT_EQ(chmod("real.cpp", 0640), 0);
  ASSERT_EQ(symlink("real.cpp", "link.cpp"), 0);
  EXPECT_TRUE(ConvertFiles(Settings("link.cpp", 16, false), {"a"}).Complete());
  EXPECT_TRUE(fs::is_symlink("link.cpp"));
  EXPECT_EQ(ReadFile("real.cpp"), "const char a[] = { \r\n\t0x31, \r\n}; \r\n\r\n");
  struct stat info;
  ASSERT_EQ(stat("real.cpp", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ConvertFilesTest, ReadOnlyOutputIsNotReplaced) {
  WriteFile("a", "1");
  WriteFile("hex.cpp", "previous");
  ASSERT_EQ(chmod("hex.cpp", 0444), 0);
  // Root may write any file, so the job runs as an unprivileged user, in a folder it may write:
  // nothing but the file's own mode keeps a new file from being put in its place.
  fs::permissions(".", fs::perms::all);
  EXPECT_TRUE(InChild([] {
    if (!test_support::DropPrivileges()) return false;
    const ConversionResult result = ConvertFiles(Settings("hex.cpp", 16, false), {"a"});
    return result.status == Status::OutputFailed && result.outputError == "Permission denied";
  }));
  EXPECT_EQ(ReadFile("hex.cpp"), "previous");
  EXPECT_EQ(test_support::Entries("."), (std::vector<std::string>{"a", "hex.cpp"}));
}

// Once the output failed, the job ends: no later input is read, on either write path.
TEST_F(ConvertFilesTest, JobStopsOnceTheOutputFailed) {
  WriteFile("big", std::string(1 << 20, 'x'));
  WriteFile("later", "never read");
  const std::vector<std::string> inputs = {"big", "big", "big", "later"};
  const ReadLog log("later");
  FullSink sink(100000);
  EXPECT_EQ(ConvertFilesTo(sink, Settings("-", 16, true), inputs).status, Status::OutputFailed);
  EXPECT_FALSE(log.WasRead());
  EXPECT_TRUE(InChild([&inputs, &log] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    const ConversionResult result = ConvertFiles(Settings("hex.cpp", 16, true), inputs);
    return result.status == Status::OutputFailed && !log.WasRead();
  }));
}

// Everything read from the master side of a raw pseudo-terminal until the other side closes.
std::string ReadTerminal(int master) {
  std::string text;
  char buffer[65536];
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0 || errno == EINTR;) {
    if (got > 0) text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

// A pipe or a terminal takes the output in many blocks: every one must arrive, in order. A
// terminal is a device, written without the second thread.
TEST_F(ConvertFilesTest, LargeOutputWrittenThroughArrivesWhole) {
  std::string bytes(512 * 1024 + 3, '\0');
  std::minstd_rand random(5);
  for (char& c : bytes) c = static_cast<char>(random());
  WriteFile("big.bin", bytes);
  const std::vector<std::string> inputs = {"big.bin", "big.bin"};
  ASSERT_TRUE(ConvertFiles(Settings("hex.cpp", 16, true), inputs).Complete());
  const std::string expected = ReadFile("hex.cpp");
  ASSERT_GT(expected.size(), 40u * 64 * 1024);

  ASSERT_EQ(mkfifo("out.pipe", 0600), 0);
  std::string fromPipe;
  std::thread pipeReader([&fromPipe] { fromPipe = ReadFile("out.pipe"); });
  EXPECT_TRUE(ConvertFiles(Settings("out.pipe", 16, true), inputs).Complete());
  pipeReader.join();
  EXPECT_EQ(fromPipe.size(), expected.size());
  EXPECT_TRUE(fromPipe == expected);

  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  {
    // Raw, so that the terminal passes every byte as it is; held open until the job is done,
    // so that the master reads to the end only then.
    const int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios mode;
    ASSERT_EQ(tcgetattr(slave, &mode), 0);
    cfmakeraw(&mode);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &mode), 0);
    std::string fromTerminal;
    std::thread terminalReader([&fromTerminal, master] { fromTerminal = ReadTerminal(master); });
    EXPECT_TRUE(ConvertFiles(Settings(terminal, 16, true), inputs).Complete());
    close(slave);
    terminalReader.join();
    EXPECT_EQ(fromTerminal.size(), expected.size());
    EXPECT_TRUE(fromTerminal == expected);
  }
  close(master);
}

TEST_F(ConvertFilesTest, OutputWrittenThroughIsNeverReadAsInput) {
  WriteFile("a", "1");
  const int fd = open("out.cpp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  DescriptorSink sink(fd);
  const ConversionResult result = ConvertFilesTo(sink, Settings("-", 16, false), {"out.cpp", "a"});
  close(fd);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0].reason, "input file is output file");
  EXPECT_EQ(ReadFile("out.cpp"), "const char a[] = { \r\n\t0x31, \r\n}; \r\n\r\n");
}

// The temporary is guarded as well: an input naming its descriptor (as /dev/stdin does when
// descriptor 0 was closed) is skipped, not read as it grows.
TEST_F(ConvertFilesTest, TheFileBeingWrittenIsNeverReadAsInput) {
  WriteFile("a", "1");
  EXPECT_TRUE(InChild([] {
    // The fault reads without end: these stop it.
    alarm(20);
    const rlimit limit{64 << 20, 64 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    // The output opens its folder, then the file: the second free descriptor.
    const int first = open("/dev/null", O_RDONLY);
    const int second = open("/dev/null", O_RDONLY);
    close(first);
    close(second);
    const std::string self = "/dev/fd/" + std::to_string(second);
    const ConversionResult result = ConvertFiles(Settings("hex.cpp", 16, false), {self, "a"});
    return result.problems.size() == 1 &&
           result.problems[0].reason == "input file is output file" &&
           ReadFile("hex.cpp") == "const char a[] = { \r\n\t0x31, \r\n}; \r\n\r\n";
  }));
}

// Every name the system accepts: a 255-byte component, and a path one byte short of PATH_MAX.
TEST_F(ConvertFilesTest, LongestNamesCanBeWritten) {
  WriteFile("a", "1");
  const std::string expected = "const char a[] = { \r\n\t0x31, \r\n}; \r\n\r\n";
  const size_t longest = PATH_MAX - 1;
  std::string folder = "deep";
  fs::create_directory(folder);
  while (longest - folder.size() - 1 > 255) {
    folder += "/" + std::string(std::min<size_t>(255, longest - folder.size() - 3), 'd');
    ASSERT_TRUE(fs::create_directory(folder));
  }
  fs::create_directory("short");
  for (const std::string& output : {"short/" + std::string(255, 'n'),
                                    folder + "/" + std::string(longest - folder.size() - 1, 'x')}) {
    WriteFile(output, "previous");
    const ConversionResult result = ConvertFiles(Settings(output, 16, false), {"a"});
    EXPECT_TRUE(result.Complete()) << output.size() << " " << result.outputError;
    EXPECT_EQ(ReadFile(output), expected);
    EXPECT_EQ(test_support::Entries(fs::path(output).parent_path()),
              std::vector<std::string>{fs::path(output).filename().string()})
        << output.size();
  }
}

// A link whose target does not exist yet: the target is created, the link stays.
TEST_F(ConvertFilesTest, DanglingLinksGetTheirTarget) {
  WriteFile("a", "1");
  fs::create_directories("sub/deeper");
  const std::pair<std::string, std::string> links[] = {
      {"link.cpp", "sub/new.cpp"},         // relative to the link's folder
      {"sub/link.cpp", "deeper/new.cpp"},  // ditto, in a subfolder
      {"chain.cpp", "link.cpp"},           // a link to a link
  };
  for (const auto& [link, target] : links) ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::string expected = "const char a[] = { \r\n\t0x31, \r\n}; \r\n\r\n";
  for (const std::string output : {"sub/link.cpp", "chain.cpp"}) {
    EXPECT_TRUE(ConvertFiles(Settings(output, 16, false), {"a"}).Complete()) << output;
  }
  EXPECT_TRUE(fs::is_symlink("link.cpp") && fs::is_symlink("sub/link.cpp") &&
              fs::is_symlink("chain.cpp"));
  EXPECT_EQ(ReadFile("sub/deeper/new.cpp"), expected);
  EXPECT_EQ(ReadFile("sub/new.cpp"), expected);
}

// No thread to be had (a process limit, say): the job is done on one, into a file and through a
// descriptor.
TEST_F(ConvertFilesTest, NoThreadToBeHadMeansOneThread) {
  std::string bytes(3 << 20, '\0');
  std::minstd_rand random(5);
  for (char& c : bytes) c = static_cast<char>(random());
  WriteFile("big", bytes);
  ASSERT_TRUE(ConvertFiles(Settings("expected.cpp", 16, true), {"big"}).Complete());
  EXPECT_TRUE(InChild([] {
    if (!test_support::RefuseNewThreads()) return false;
    try {
      std::thread([] {}).join();
      return false;  // the limit did not hold: nothing would be shown
    } catch (const std::system_error&) {
    }
    const int through = open("through.cpp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string throughPath = "/dev/fd/" + std::to_string(through);
    return ConvertFiles(Settings("hex.cpp", 16, true), {"big"}).Complete() &&
           ConvertFiles(Settings(throughPath, 16, true), {"big"}).Complete() &&
           ReadFile("hex.cpp") == ReadFile("expected.cpp") &&
           ReadFile("through.cpp") == ReadFile("expected.cpp");
  }));
}

// A folder that takes no new entry, and a file that may be written: it is written in place.
// Only then: a file that may not be written stays as it was.
struct ClosedFolder {
  const char* folder;
  fs::perms folderMode;
  fs::perms fileMode;
  bool written;
};

const fs::perms kReadAndEnter = fs::perms::owner_read | fs::perms::owner_exec |
                                fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec;
const fs::perms kReadAndWrite = fs::perms::owner_read | fs::perms::owner_write |
                                fs::perms::group_read | fs::perms::group_write |
                                fs::perms::others_read | fs::perms::others_write;

void ExpectWrittenInPlaceOrKept(const ClosedFolder& c) {
  WriteFile("a", "1");
  const std::string expected = "const char a[] = { \r\n\t0x31, \r\n}; \r\n\r\n";
  fs::create_directory(c.folder);
  const std::string output = std::string(c.folder) + "/hex.cpp";
  WriteFile(output, "previous");
  fs::permissions(output, c.fileMode);
  fs::permissions(c.folder, c.folderMode);
  EXPECT_TRUE(InChild([&] {
    if (!test_support::DropPrivileges()) return false;
    // Nothing readable: the file is not cut before anything is known to be written.
    const Status nothing = ConvertFiles(Settings(output, 16, false), {"gone"}).status;
    if (nothing != (c.written ? Status::NothingRead : Status::OutputFailed) ||
        ReadFile(output) != "previous") {
      return false;
    }
    const ConversionResult result = ConvertFiles(Settings(output, 16, false), {"a"});
    return c.written
               ? result.Complete()
               : result.status == Status::OutputFailed && result.outputError == "Permission denied";
  })) << c.folder;
  fs::permissions(c.folder, fs::perms::all);
  EXPECT_EQ(ReadFile(output), c.written ? expected : "previous") << c.folder;
  EXPECT_EQ(test_support::Entries(c.folder), std::vector<std::string>{"hex.cpp"}) << c.folder;
}

TEST_F(ConvertFilesTest, WritableFileInAClosedFolderIsWrittenInPlace) {
  const ClosedFolder cases[] = {
      {"readonly", kReadAndEnter, kReadAndWrite, true},
      {"readonly-file", kReadAndEnter,
       kReadAndWrite & ~(fs::perms::group_write | fs::perms::others_write | fs::perms::owner_write),
       false},
  };
  for (const ClosedFolder& c : cases) ExpectWrittenInPlaceOrKept(c);
}

// A sticky folder takes no new entry over a file of another owner: root's file, written by an
// unprivileged user.
TEST_F(ConvertFilesTest, WritableFileInAStickyFolderIsWrittenInPlace) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root: in a sticky folder of our own, our file may be replaced, so "
                    "there is nothing to show";
  }
  ExpectWrittenInPlaceOrKept(
      {"sticky", fs::perms::all | fs::perms::sticky_bit, kReadAndWrite, true});
}

#endif  // _WIN32

// --web prepares every input at once, one worker per core: each array holds its own file, then
// its own gzip variant where that pays, whatever order the workers finish in.
TEST_F(ConvertFilesTest, WebVariantsFollowTheirOwnFiles) {
  if (!compression::MethodOf(Compression::Gzip).available) GTEST_SKIP() << "no zlib in this build";
  ConversionSettings settings = Settings("site.c", 16, false);
  BuildOptions& build = settings.build;
  build.web.enabled = true;
  build.compress.method = Compression::Gzip;
  build.indexName = "site";
  std::vector<std::string> inputs;
  std::mt19937 random(17);
  for (int i = 0; i < 24; ++i) {
    // Even files repeat one letter (gzip shrinks them), odd ones are noise (it does not).
    std::string bytes(1000 + 97 * i, static_cast<char>('a' + i));
    if (i % 2 == 1) {
      for (char& byte : bytes) byte = static_cast<char>(random());
    }
    inputs.push_back("f" + std::to_string(i));
    WriteFile(inputs.back(), bytes);
    build.names.push_back("f" + std::to_string(i));
    build.indexKeys.push_back(inputs.back());
  }
  const ConversionResult result = ConvertFiles(settings, inputs, "site.h");
  ASSERT_TRUE(result.Complete());
  ASSERT_EQ(result.arrays.size(), inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    const WrittenArray& array = result.arrays[i];
    EXPECT_EQ(array.original, 1000u + 97 * i) << array.name;
    if (i % 2 == 0) {
      EXPECT_EQ(array.method, Compression::Gzip) << array.name;
      EXPECT_GT(array.size, array.original) << array.name;
      EXPECT_LT(array.size, array.original + 100) << array.name;
    } else {
      EXPECT_EQ(array.method, Compression::Stored) << array.name;
      EXPECT_EQ(array.size, array.original) << array.name;
    }
  }
}

}  // namespace
