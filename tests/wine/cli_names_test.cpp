// quorvel.exe under Wine, given names as the system gives them: UTF-16 on its command line. The
// file converted is the file named and the file written the file named, never a look-alike (a
// best-fit "O" for "Ω") or a name cut short; the output's bytes are those the core writes in a
// process with the window program's manifest, as QUORVEL.exe does.
//
//   cli_names_test PATH\TO\quorvel.exe [gtest flags]
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "win_test_support.h"

namespace {

std::string g_program;

const std::string kOmega = "\xCE\xA9";                  // Greek capital omega
const std::string kNihon = "\xE6\x97\xA5\xE6\x9C\xAC";  // CJK "Japan"
const std::string kReplacement = "\xEF\xBF\xBD";        // U+FFFD, what a lone surrogate becomes

struct Outcome {
  long exitCode = -1;
  std::string err;  // standard error, as bytes: redirected, so in the ANSI code page (UTF-8)
};

// Quotes an argument as CommandLineToArgvW reads it back (none here holds a quote): backslashes
// before the closing quote are doubled, or the last would escape it.
std::wstring Quoted(const std::wstring& argument) {
  const size_t trailing = argument.size() - (argument.find_last_not_of(L'\\') + 1);
  return L"\"" + argument + std::wstring(trailing, L'\\') + L"\"";
}

// Runs quorvel.exe in `folder` with wide arguments, standard output and error going to `error`
// (an inheritable handle); returns its exit code, or -1.
long QuorvelTo(const std::string& folder, const std::vector<std::wstring>& arguments,
               HANDLE error) {
  std::wstring line = Quoted(wintest::Wide(g_program));
  for (const std::wstring& argument : arguments) line += L" " + Quoted(argument);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = error;
  startup.hStdError = error;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      wintest::Wide(folder).c_str(), &startup, &process)) {
    ADD_FAILURE() << "cannot start " << g_program << ": error " << GetLastError();
    return -1;
  }
  long exitCode = -1;
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    exitCode = static_cast<long>(code);
  } else {
    TerminateProcess(process.hProcess, 99);
    ADD_FAILURE() << "quorvel.exe did not end";
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exitCode;
}

// The same with standard error in `errorFile`, read back as bytes.
Outcome Quorvel(const std::string& folder, const std::vector<std::wstring>& arguments,
                const std::string& errorFile) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE error = CreateFileW(wintest::Wide(errorFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                   &inherit, CREATE_ALWAYS, 0, nullptr);
  EXPECT_NE(error, INVALID_HANDLE_VALUE);
  Outcome outcome;
  outcome.exitCode = QuorvelTo(folder, arguments, error);
  CloseHandle(error);
  outcome.err = wintest::ReadBytes(errorFile);
  return outcome;
}

class CliNames : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8)) << "this test carries the programs' manifest";
    m_dir = m_scratch.Path("run");
    ASSERT_TRUE(CreateDirectoryA(m_dir.c_str(), nullptr));
  }
  Outcome Run(const std::vector<std::string>& arguments) {
    std::vector<std::wstring> wide;
    for (const std::string& argument : arguments) wide.push_back(wintest::Wide(argument));
    return Quorvel(m_dir, wide, m_scratch.Path("stderr.txt"));
  }
  std::string In(const std::string& name) const { return m_dir + "\\" + name; }
  // What the core writes for these inputs, named relative to the run's folder as given.
  std::string Expected(const std::vector<std::string>& inputs) {
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    SetCurrentDirectoryA(m_dir.c_str());
    ConversionSettings settings;
    settings.outputPath = m_scratch.Path("expected.out");
    EXPECT_TRUE(ConvertFiles(settings, inputs).Complete());
    SetCurrentDirectoryA(previous);
    return wintest::ReadBytes(settings.outputPath);
  }

  wintest::ScratchDir m_scratch;
  std::string m_dir;
};

// The warning for a name derived from `input` that is a reserved identifier.
std::string ReservedNameWarning(const std::string& input, const std::string& name) {
  return "quorvel: warning: '" + input + "' gives the name '" + name +
         "', a reserved identifier (beginning with __ or _ and a capital letter): the output may "
         "not compile; choose other names with --name (one FILE) or --prefix\r\n";
}

// Greek beside its ASCII look-alike, CJK, and a path past 259 characters: as inputs and as the
// output. The path comments hold the names in UTF-8, as the window program writes them.
TEST_F(CliNames, NamesReachTheSystemWhole) {
  wintest::WriteBytes(In("O.bin"), "ascii O");
  wintest::WriteBytes(In("O.c"), "previous output");
  wintest::WriteBytes(In(kOmega + ".bin"), "omega");
  wintest::WriteBytes(In(kNihon + ".bin"), "nihon");
  const std::string folder = std::string(150, 'd');
  ASSERT_TRUE(CreateDirectoryA(In(folder).c_str(), nullptr));
  const std::string longInput = folder + "\\" + std::string(150, 'i') + ".bin";
  ASSERT_GT((m_dir + "\\" + longInput).size(), 259u);
  wintest::WriteBytes(In(longInput), "long");

  const std::vector<std::string> inputs{kOmega + ".bin", kNihon + ".bin", longInput};
  // Each byte of a name outside ASCII becomes '_': reserved names, which the run warns of.
  const std::string warnings = ReservedNameWarning(kOmega + ".bin", "___bin") +
                               ReservedNameWarning(kNihon + ".bin", "_______bin");
  const std::string expected = Expected(inputs);
  ASSERT_NE(expected.find("//\t" + kOmega + ".bin\r\n\t0x6F, "), std::string::npos);
  const std::string longOutput = folder + "\\" + std::string(150, 'o') + ".c";
  for (const std::string& output : {kOmega + ".c", kNihon + ".c", longOutput}) {
    SCOPED_TRACE(output);
    std::vector<std::string> arguments{"-o", output};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    const Outcome run = Run(arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, warnings);
    EXPECT_EQ(wintest::ReadBytes(In(output)), expected);
  }
  EXPECT_EQ(wintest::ReadBytes(In("O.c")), "previous output");
  EXPECT_EQ(wintest::FolderNames(m_dir),
            (std::vector<std::string>{"O.bin", "O.c", folder, kOmega + ".bin", kOmega + ".c",
                                      kNihon + ".bin", kNihon + ".c"}));
  EXPECT_EQ(
      wintest::FolderNames(In(folder)),
      (std::vector<std::string>{std::string(150, 'i') + ".bin", std::string(150, 'o') + ".c"}));
}

// A folder's files are found under their own names, whatever their letters: the index's keys are
// the names' UTF-8 bytes (each byte past ASCII an octal escape in the C source), in byte-wise
// order, and each file is read, none skipped.
TEST_F(CliNames, FolderWalkKeepsNamesWhole) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, outside the BMP
  ASSERT_TRUE(CreateDirectoryW(wintest::Wide(In("tree")).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(wintest::Wide(In("tree\\" + kNihon)).c_str(), nullptr));
  for (const std::string& name :
       {std::string("z.bin"), kOmega + ".bin", kNihon + "\\a b.bin", emoji + ".bin"}) {
    wintest::WriteBytes(In("tree\\" + name), name);
  }
  const Outcome run = Run({"-r", "tree", "--root", "tree", "--index", "tree", "--prefix", "t",
                           "--header", "tree.h", "-o", "tree.c"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("skipped"), std::string::npos) << run.err;
  const std::string source = wintest::ReadBytes(In("tree.c"));
  size_t previous = 0;
  for (const char* key : {"z.bin", "\\316\\251.bin", "\\346\\227\\245\\346\\234\\254/a b.bin",
                          "\\360\\237\\230\\200.bin"}) {
    const size_t at = source.find(std::string("{ \"") + key + "\", ");
    ASSERT_NE(at, std::string::npos) << key << " is not in the index:\n" << source;
    EXPECT_GT(at, previous) << key << " is out of order";
    previous = at;
  }
}

// Messages name the files as given, in the ANSI code page's bytes when redirected (UTF-8); a run
// that can read nothing leaves the previous output as it was.
TEST_F(CliNames, MessagesNameTheFiles) {
  wintest::WriteBytes(In("out.c"), "previous output");
  const Outcome run = Run({"-o", "out.c", kOmega + "-missing.bin", kNihon});
  EXPECT_EQ(run.exitCode, 1);
  const std::string notFound = wintest::SystemReason(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(run.err, ReservedNameWarning(kOmega + "-missing.bin", "___missing_bin") +
                         ReservedNameWarning(kNihon, "______") + "quorvel: " + kOmega +
                         "-missing.bin: " + notFound + " (skipped)\r\n" + "quorvel: " + kNihon +
                         ": " + notFound + " (skipped)\r\n" +
                         "quorvel: out.c: not written: no FILE could be read\r\n");
  EXPECT_EQ(wintest::ReadBytes(In("out.c")), "previous output");
  EXPECT_EQ(wintest::FolderNames(m_dir), std::vector<std::string>{"out.c"});
}

// Messages written to a console show the names as characters: the console's own code page is
// not UTF-8, so bytes would show as other characters there.
TEST_F(CliNames, ConsoleShowsTheNames) {
  // The console this process has (Wine gives a program started without one a console of its
  // own, with no window), or a new one.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const auto openScreen = [&] {
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, OPEN_EXISTING, 0, nullptr);
  };
  HANDLE screen = openScreen();
  if (screen == INVALID_HANDLE_VALUE) {
    FreeConsole();  // one without a screen buffer, as Wine gives a program writing to a pipe
    if (AllocConsole()) screen = openScreen();
  }
  if (screen == INVALID_HANDLE_VALUE) {
    GTEST_SKIP() << "no console can be had here: error " << GetLastError();
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &info));
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(screen, L' ', cells, COORD{0, 0}, &done);
  SetConsoleCursorPosition(screen, COORD{0, 0});
  const long exitCode = QuorvelTo(m_dir, {L"-o", L"out.c", L"\x03A9\x65E5-missing.bin"}, screen);
  EXPECT_EQ(exitCode, 1);
  std::wstring shown(cells, L' ');
  ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, shown.data(), cells, COORD{0, 0}, &done));
  CloseHandle(screen);
  EXPECT_NE(shown.find(L"quorvel: \x03A9\x65E5-missing.bin: "), std::wstring::npos)
      << "the console shows: " << wintest::Narrow(shown.substr(0, 2 * info.dwSize.X));
}

// An output name with a folder or file name longer than file systems take is refused with that
// reason, not "not found".
TEST_F(CliNames, OverlongNameGivesTheRealReason) {
  wintest::WriteBytes(In("a.bin"), "a");
  const std::string output = std::string(300, 'L') + ".cpp";
  const Outcome run = Run({"-o", output, "a.bin"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "quorvel: " + output + ": " +
                         wintest::SystemReason(ERROR_FILENAME_EXCED_RANGE) + "\r\n");
  EXPECT_EQ(wintest::FolderNames(m_dir), std::vector<std::string>{"a.bin"});
}

// quorvel.exe reads its options with mingw-w64's getopt_long, whose errors differ from glibc's
// in their return codes: the same spellings must work and the same mistakes be told alike.
TEST_F(CliNames, OptionsAreReadAsOnLinux) {
  wintest::WriteBytes(In("a.bin"), "abc");
  const Outcome plain = Run({"-n", "1", "--no-comments", "-o", "plain.c", "a.bin"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  const Outcome spelt = Run({"a.bin", "--no-c", "-n1", "--out=spelt.c"});
  EXPECT_EQ(spelt.exitCode, 0) << spelt.err;
  EXPECT_EQ(wintest::ReadBytes(In("spelt.c")), wintest::ReadBytes(In("plain.c")));
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--s", "a.bin"}, "option '--s' is ambiguous; possibilities: '--size' '--static'"},
      {{"--outptu", "x.c", "a.bin"}, "unrecognized option '--outptu'; did you mean '--output'?"},
      {{"--si=1", "a.bin"}, "option '--size' takes no value ('--si=1')"},
      {{"-rx", "a.bin"}, "invalid option -- 'x'"},
      {{"a.bin", "-rn"}, "option '-n' requires an argument"},
      {{"a.bin", "--head"}, "option '--header' requires an argument"},
  };
  for (const auto& [arguments, message] : refused) {
    const Outcome run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << message;
    EXPECT_EQ(run.err,
              "quorvel: " + message + "\r\nTry 'quorvel --help' for more information.\r\n");
  }
  EXPECT_EQ(wintest::FolderNames(m_dir), (std::vector<std::string>{"a.bin", "plain.c", "spelt.c"}));
}

// A folder ending in separators of either kind names its files as without them.
TEST_F(CliNames, TrailingSeparatorsChangeNoName) {
  ASSERT_TRUE(CreateDirectoryA(In("site").c_str(), nullptr));
  wintest::WriteBytes(In("site\\a.css"), "body");
  for (const std::string spelling : {"site", "site\\", "site/", "site\\\\"}) {
    const Outcome run = Run({"-r", "--no-comments", "-o", "out.c", spelling});
    EXPECT_EQ(run.exitCode, 0) << spelling << run.err;
    EXPECT_EQ(wintest::ReadBytes(In("out.c")),
              "const char site_a_css[] = { \r\n\t0x62, 0x6F, 0x64, 0x79, \r\n}; \r\n\r\n")
        << spelling;
  }
}

// A problem many inputs share is told once, with the count, in the system's words.
TEST_F(CliNames, EachProblemIsToldOnce) {
  wintest::WriteBytes(In("a.bin"), "a");
  const Outcome run = Run({"-o", "out.c", "gone.bin", "a.bin", "gone.bin", "gone.bin"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "quorvel: warning: 'gone.bin', given 3 times, gives the name 'gone_bin' each time: "
            "the output may not compile; choose other names with --name (one FILE) or --prefix\r\n"
            "quorvel: gone.bin: " +
                wintest::SystemReason(ERROR_FILE_NOT_FOUND) + " (skipped, given 3 times)\r\n");
}

// An output naming an input is refused, nothing written: on Windows also in another case or
// with the other separator.
TEST_F(CliNames, OutputAmongTheInputsIsRefused) {
  wintest::WriteBytes(In("a.bin"), "abc");
  ASSERT_TRUE(CreateDirectoryA(In("sub").c_str(), nullptr));
  for (const std::string output : {"A.BIN", "sub\\..\\a.bin", "./a.bin"}) {
    const Outcome run = Run({"-o", output, "a.bin"});
    EXPECT_EQ(run.exitCode, 2) << output;
    EXPECT_EQ(run.err, "quorvel: the output '" + output +
                           "' and the input 'a.bin' are the same file: the output would replace "
                           "it\r\nTry 'quorvel --help' for more information.\r\n");
  }
  EXPECT_EQ(wintest::ReadBytes(In("a.bin")), "abc");
  EXPECT_EQ(wintest::FolderNames(m_dir), (std::vector<std::string>{"a.bin", "sub"}));
}

// Arguments that cannot be passed on exactly (a lone surrogate) are refused as a usage error,
// nothing written: not the file that U+FFFD or a '?' would name.
TEST_F(CliNames, ArgumentsThatCannotBeConvertedAreRefused) {
  wintest::WriteBytes(In("x" + kReplacement + ".bin"), "look-alike input");
  wintest::WriteBytes(In("x" + kReplacement + ".c"), "previous output");
  const std::wstring lone = std::wstring(L"x") + wchar_t{0xD800};
  for (const auto& arguments : {std::vector<std::wstring>{L"-o", L"out.c", lone + L".bin"},
                                std::vector<std::wstring>{L"-o", lone + L".c", L"in.bin"}}) {
    const Outcome run = Quorvel(m_dir, arguments, m_scratch.Path("stderr.txt"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("cannot be passed on exactly"), std::string::npos) << run.err;
  }
  EXPECT_EQ(wintest::ReadBytes(In("x" + kReplacement + ".c")), "previous output");
  EXPECT_EQ(wintest::FolderNames(m_dir),
            (std::vector<std::string>{"x" + kReplacement + ".bin", "x" + kReplacement + ".c"}));
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: cli_names_test PATH\\TO\\quorvel.exe [gtest flags]\n");
    return 2;
  }
  g_program = wintest::WindowsPath(argv[1]);
  return RUN_ALL_TESTS();
}
