// The main dialog driven as a user drives it, in this process under Wine: every output compared
// byte for byte with what the conversion core writes for the same settings.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace {

using Defaults = DialogTest;
using Convert = DialogTest;
using BytesPerLine = DialogTest;
using Drops = DialogTest;
using RemoveAll = DialogTest;
using Failure = DialogTest;
using Keyboard = DialogTest;
using Screenshot = DialogTest;

constexpr char kOmega[] = "\xCE\xA9";                  // Greek capital omega
constexpr char kAlpha[] = "\xCE\xB1";                  // Greek small alpha
constexpr char kNihon[] = "\xE6\x97\xA5\xE6\x9C\xAC";  // CJK "Japan"
constexpr char kReplacement[] = "\xEF\xBF\xBD";        // U+FFFD, what a lone surrogate becomes
constexpr char kEllipsis[] = "\xE2\x80\xA6";

// Where the line that shows `path` in a box's text ends, or npos. A path wider than the box may
// be is shown shortened in the middle: its start, an ellipsis, and its end from the file name
// on. How wide a path is depends on the folder the tests run in, so either form is taken.
size_t EndOfShownPath(const std::string& box, const std::string& path) {
  const std::string name = path.substr(path.find_last_of('\\'));
  for (size_t start = 0; start < box.size();) {
    const size_t end = std::min(box.find('\n', start), box.size());
    const std::string line = box.substr(start, end - start);
    if (line == path) return end;
    const size_t cut = line.find(kEllipsis);
    if (cut != std::string::npos && cut > 0) {
      const std::string head = line.substr(0, cut);
      const std::string tail = line.substr(cut + sizeof kEllipsis - 1);
      const bool shortened = head.size() + tail.size() < path.size() &&
                             path.compare(0, head.size(), head) == 0 &&
                             path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
      if (shortened && tail.size() >= name.size()) return end;
    }
    start = end + 1;
  }
  return std::string::npos;
}

bool ShowsPath(const std::string& box, const std::string& path) {
  return EndOfShownPath(box, path) != std::string::npos;
}

RECT WorkArea(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcWork;
}

// Drops narrow names in the ANSI code page (UTF-8 here) or, as Wine delivers a drop from a Linux
// file manager, wide ones.
void DropAs(DialogDriver& d, bool wide, const std::vector<std::string>& names) {
  if (!wide) return d.Drop(names);
  std::vector<std::wstring> wideNames;
  for (const auto& name : names) wideNames.push_back(wintest::Wide(name));
  d.DropWide(wideNames);
}

// Drops `names` on a fresh dialog and converts them with the default settings: the list shows
// each name as dropped, and a box holding `boxHolds` shows, or none when that is empty. Returns
// what `output` then holds.
std::string ConvertDropped(bool wide, const std::vector<std::string>& names,
                           const std::string& output, const std::string& boxHolds = "") {
  DeleteFileA(output.c_str());
  DialogDriver::Run([&](DialogDriver& d) {
    DropAs(d, wide, names);
    EXPECT_EQ(d.Entries(), names);
    if (boxHolds.empty()) {
      d.Click(IDOK);
      EXPECT_FALSE(d.MessageBoxShowing());
    } else {
      const std::string box = d.ClickExpectingMessageBox(IDOK);
      EXPECT_NE(box.find(boxHolds), std::string::npos) << box;
    }
  });
  return wintest::ReadBytes(output);
}

// "x" and a lone high surrogate: UTF-16 that no code page holds.
std::wstring LoneSurrogateName(const std::string& folder, const wchar_t* extension) {
  return wintest::Wide(folder + "x") + wchar_t{0xD800} + extension;
}

TEST_F(Defaults, FieldsFocusAndIcons) {
  DialogDriver::Run([&](DialogDriver& d) {
    EXPECT_EQ(wintest::WindowText(d.Dialog()), "QUORVEL Converter");
    EXPECT_EQ(d.Entries(), std::vector<std::string>{});
    EXPECT_EQ(d.Text(IDC_OUTPUT_NAME), "hex.cpp");
    EXPECT_EQ(d.Text(IDC_BYTES_PER_LINE), "16");
    EXPECT_TRUE(d.Checked(IDC_ADD_COMMENT));
    EXPECT_EQ(d.Focused(), d.Item(IDOK)) << "the first tab stop, Convert, has the focus";

    const auto big = SendMessageA(d.Dialog(), WM_GETICON, ICON_BIG, 0);
    const auto small = SendMessageA(d.Dialog(), WM_GETICON, ICON_SMALL, 0);
    EXPECT_NE(big, 0);
    EXPECT_EQ(small, big) << "one icon, big and small";
    EXPECT_EQ(SendMessageA(d.Dialog(), WM_QUERYDRAGICON, 0, 0), big);
  });
}

// The window opens in the middle of the screen (its work area).
TEST_F(Defaults, CentredOnTheScreen) {
  DialogDriver::Run([&](DialogDriver& d) {
    RECT window{};
    GetWindowRect(d.Dialog(), &window);
    const RECT area = WorkArea(d.Dialog());
    EXPECT_NEAR(window.left - area.left, area.right - window.right, 1);
    EXPECT_NEAR(window.top - area.top, area.bottom - window.bottom, 1);
  });
}

// The default settings, run by Enter where a user types the number of bytes per line.
TEST_F(Convert, EnterInBytesFieldWritesWhatTheCoreWrites) {
  const auto inputs = StandardInputs();
  DialogDriver::Run([&](DialogDriver& d) {
    d.Drop(inputs);
    const auto before = DialogState::Of(d);
    d.Focus(IDC_BYTES_PER_LINE);
    d.PressKey(VK_RETURN);

    EXPECT_TRUE(IsWindow(d.Dialog())) << "Convert never closes the window";
    EXPECT_FALSE(d.MessageBoxShowing()) << "success is silent";
    EXPECT_EQ(DialogState::Of(d), before) << "the list and the fields stay as they were";
    EXPECT_EQ(d.Focused(), d.Item(IDC_BYTES_PER_LINE));
  });
  EXPECT_EQ(Outputs(), std::vector<std::string>{"hex.cpp"});
  EXPECT_EQ(wintest::ReadBytes(m_out + "\\hex.cpp"), Expected("hex.cpp", 16, true, inputs));
}

// Enter runs Convert from wherever the focus is, unless a push button other than Convert has it.
TEST_F(Convert, EnterFromEachKindOfControl) {
  const auto inputs = StandardInputs();
  const std::string expected = Expected("hex.cpp", 16, true, inputs);
  const std::string output = m_out + "\\hex.cpp";
  for (int id : {IDOK, IDC_OUTPUT_NAME, IDC_ADD_COMMENT, IDC_FILE_LIST}) {
    SCOPED_TRACE("focus on control " + std::to_string(id));
    DeleteFileA(output.c_str());
    DialogDriver::Run([&](DialogDriver& d) {
      d.Drop(inputs);
      d.Focus(id);
      d.PressKey(VK_RETURN);
      EXPECT_TRUE(IsWindow(d.Dialog()));
      EXPECT_TRUE(d.Checked(IDC_ADD_COMMENT)) << "Enter on the check box does not toggle it";
    });
    EXPECT_EQ(wintest::ReadBytes(output), expected);
  }
}

// A second Convert writes the output from the start, from the inputs as they are now; an older,
// longer file of that name is replaced, not appended to or overwritten in part.
TEST_F(Convert, EachConvertRewritesTheOutput) {
  auto inputs = StandardInputs();
  const std::string output = m_scratch.Path("named output.h");
  wintest::WriteBytes(output, std::string(100000, '#'));
  DialogDriver::Run([&](DialogDriver& d) {
    d.Drop(inputs);
    d.SetText(IDC_OUTPUT_NAME, output);
    d.Click(IDOK);
    EXPECT_EQ(wintest::ReadBytes(output), Expected(output, 16, true, inputs));

    Input("text.txt", "shorter");
    const auto before = DialogState::Of(d);
    d.Click(IDOK);
    EXPECT_EQ(wintest::ReadBytes(output), Expected(output, 16, true, inputs));
    EXPECT_EQ(DialogState::Of(d), before);
    EXPECT_FALSE(d.MessageBoxShowing());
  });
  EXPECT_EQ(Outputs(), std::vector<std::string>{}) << "nothing beside the named output";
}

// A typed output name reaches the file system unchanged: the file written is the file named, not
// a same-looking ASCII one; and whole, also where its UTF-8 form is longer than 259 bytes.
TEST_F(Convert, OutputNamesOutsideTheAnsiCodePage) {
  const auto inputs = StandardInputs();
  wintest::WriteBytes(m_out + "\\O.c", "previous output");
  const std::string expected = Expected("hex.cpp", 16, true, inputs);
  std::string omegas;
  for (int i = 0; i < 120; ++i) omegas += kOmega;
  ASSERT_TRUE(CreateDirectoryA((m_out + "\\" + omegas).c_str(), nullptr));
  const std::vector<std::string> names{kOmega + std::string(".c"), kNihon + std::string(".c"),
                                       omegas + "\\" + omegas + ".c"};
  DialogDriver::Run([&](DialogDriver& d) {
    d.Drop(inputs);
    for (const auto& name : names) {
      d.SetText(IDC_OUTPUT_NAME, name);
      d.Click(IDOK);
      EXPECT_FALSE(d.MessageBoxShowing()) << name;
    }
  });
  for (const auto& name : names) EXPECT_EQ(wintest::ReadBytes(m_out + "\\" + name), expected);
  EXPECT_EQ(wintest::ReadBytes(m_out + "\\O.c"), "previous output");
  std::vector<std::string> all{"O.c", names[0], names[1], omegas};
  std::sort(all.begin(), all.end());
  EXPECT_EQ(Outputs(), all);
  EXPECT_EQ(wintest::FolderNames(m_out + "\\" + omegas), std::vector<std::string>{omegas + ".c"});
}

// With no entries Convert reads nothing and writes nothing, whatever the output name says.
TEST_F(Convert, EmptyListDoesNothing) {
  DialogDriver::Run([&](DialogDriver& d) {
    for (const std::string name : {"hex.cpp", "", "no such folder\\out.c", "bad|name?.c", "."}) {
      SCOPED_TRACE("output name \"" + name + "\"");
      d.SetText(IDC_OUTPUT_NAME, name);
      d.Click(IDOK);
      d.Focus(IDC_BYTES_PER_LINE);
      d.PressKey(VK_RETURN);
      EXPECT_FALSE(d.MessageBoxShowing());
      EXPECT_EQ(d.Text(IDC_OUTPUT_NAME), name);
      EXPECT_EQ(Outputs(), std::vector<std::string>{});
    }
  });
  EXPECT_EQ(wintest::FolderNames(m_scratch.Path()), (std::vector<std::string>{"in", "out"}));
}

// The field is read as a signed integer by the system: the number at the start counts ("8x" is 8);
// text that does not start with one, and values beyond the 32-bit range, read as 0; anything
// below 1 gives one value per line. The field keeps what was typed.
TEST_F(BytesPerLine, TextOfTheFieldAndTheCommentBox) {
  struct Case {
    const char* text;
    int32_t valuesPerLine;
    bool comments;
  };
  const Case cases[] = {
      {"0", 1, true},    {"-3", 1, true},    {"abc", 1, true},         {"", 1, true},
      {"7", 7, true},    {"801", 800, true}, {"-2147483648", 1, true}, {"5", 5, false},
      {"abc", 1, false}, {"8x", 8, true},    {"4294967304", 1, true},  {"2147483648", 1, true},
  };
  const auto inputs = StandardInputs();
  const std::string output = m_out + "\\hex.cpp";
  DialogDriver::Run([&](DialogDriver& d) {
    d.Drop(inputs);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string("bytes per line \"") + c.text + "\", comments " +
                   (c.comments ? "on" : "off"));
      d.SetText(IDC_BYTES_PER_LINE, c.text);
      if (d.Checked(IDC_ADD_COMMENT) != c.comments) d.Click(IDC_ADD_COMMENT);
      d.Click(IDOK);
      EXPECT_EQ(wintest::ReadBytes(output), Expected(output, c.valuesPerLine, c.comments, inputs));
      EXPECT_EQ(d.Text(IDC_BYTES_PER_LINE), c.text) << "the field is not written back";
      EXPECT_EQ(d.Checked(IDC_ADD_COMMENT), c.comments);
    }
  });
}

// Every dropped item is appended in drop order: duplicates and folders too. Converting writes a
// block per readable entry, in list order, and nothing for the folder; the box says so.
TEST_F(Drops, AppendInOrderWithDuplicatesAndFolders) {
  const auto inputs = StandardInputs();
  const std::string first = Input("first.bin", "\x01\x02\x03");
  const std::string folder = m_in + "\\a folder";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  DialogDriver::Run([&](DialogDriver& d) {
    d.Drop({first});
    EXPECT_EQ(d.Entries(), std::vector<std::string>{first});
    d.Drop(inputs);
    d.Drop({first, folder});
    d.Drop({inputs[1]});
    const std::vector<std::string> all{first, inputs[0], inputs[1], inputs[2],
                                       first, folder,    inputs[1]};
    EXPECT_EQ(d.Entries(), all);
    const std::string box = d.ClickExpectingMessageBox(IDOK);
    EXPECT_NE(box.find("Folders are not converted (drop the files in them):\n"), std::string::npos)
        << box;
    EXPECT_TRUE(ShowsPath(box, folder)) << box;
    // The same file twice defines its array twice. Each path may be shortened in the middle.
    EXPECT_NE(box.find("\\first.bin' and '"), std::string::npos) << box;
    EXPECT_NE(box.find("\\first.bin' both give the name 'first_bin'"), std::string::npos) << box;
    EXPECT_EQ(d.Entries(), all);
  });
  const std::vector<std::string> readable{first, inputs[0], inputs[1], inputs[2], first, inputs[1]};
  EXPECT_EQ(wintest::ReadBytes(m_out + "\\hex.cpp"), Expected("hex.cpp", 16, true, readable));
}

// A dropped path arrives whole, however long, dropped narrow or wide: a 300-character path is
// never swapped for the file named by its first 259 characters beside it.
TEST_F(Drops, LongPathsArriveWhole) {
  ASSERT_LT(m_in.size(), 140u) << "the scratch folder is too deep for this test's names";
  const std::string folder = m_in + "\\" + std::string(150 - m_in.size() - 1, 'd');
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  auto path = [&](size_t length) { return folder + "\\" + std::string(length - 151, 's'); };
  wintest::WriteBytes(path(259), "cut short");
  wintest::WriteBytes(path(300), "whole name");
  const std::vector<std::string> dropped{path(300), path(260)};
  const std::string expected = Expected("hex.cpp", 16, true, dropped);
  EXPECT_NE(expected.find("whole name"), std::string::npos) << "the core reads the long path";
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide drop" : "narrow drop");
    // The 260-character name names no file, and is reported so (its end, as the box fits it).
    const std::string written = ConvertDropped(
        wide, dropped, m_out + "\\hex.cpp",
        std::string(20, 's') + "\n    " + wintest::SystemReason(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.find("cut short"), std::string::npos);
  }
}

// Names that the ANSI code page lacked before UTF-8 reach the file system unchanged, dropped
// narrow or wide: never the same-looking ASCII file beside them. The path comment holds the name
// in UTF-8; the identifier turns each byte of 0x80 or more into '_'.
TEST_F(Drops, NamesOutsideTheAnsiCodePage) {
  ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8)) << "the program's manifest asks for UTF-8";
  Input("O.bin", "ascii O");
  Input("a.bin", "ascii a");
  const std::vector<std::string> dropped{Input(kOmega + std::string(".bin"), "omega"),
                                         Input(kAlpha + std::string(".bin"), "alpha"),
                                         Input(kNihon + std::string(".bin"), "nihon")};
  const std::string expected = Expected("hex.cpp", 16, true, dropped);
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide drop" : "narrow drop");
    // Omega and alpha both give ___bin, which the box says.
    const std::string written =
        ConvertDropped(wide, dropped, m_out + "\\hex.cpp", "both give the name '___bin'");
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.find("ascii"), std::string::npos);
    EXPECT_NE(written.find("const char ___bin[] = { \t\t//\t" + dropped[0] + "\r\n\t0x6F, "),
              std::string::npos);
    EXPECT_NE(written.find("const char _______bin[] = { \t\t//\t" + dropped[2] + "\r\n"),
              std::string::npos);
  }
}

// A name the system cannot be given in its code page (here a lone surrogate, which no code page
// holds) is left out and reported, never swapped for the file a lossy conversion names (U+FFFD).
// With every entry left out, the previous output stays as it was.
TEST_F(Drops, NamesTheSystemCannotBeGivenAreLeftOutAndReported) {
  Input(std::string("x") + kReplacement + ".bin", "replacement");
  const std::string kept = Input("kept.bin", "kept");
  const std::wstring lone = LoneSurrogateName(m_in + "\\", L".bin");
  const std::string output = m_out + "\\hex.cpp";
  const std::string expected = Expected("hex.cpp", 16, true, {kept});
  DialogDriver::Run([&](DialogDriver& d) {
    d.DropWide({wintest::Wide(kept), lone});
    EXPECT_EQ(d.Entries().size(), 2u);
    std::string box = d.ClickExpectingMessageBox(IDOK);
    EXPECT_NE(box.find("Left out"), std::string::npos) << box;
    EXPECT_NE(box.find(std::string("x") + kReplacement + ".bin"), std::string::npos) << box;
    EXPECT_EQ(wintest::ReadBytes(output), expected);

    d.Click(IDC_REMOVE_ALL);
    d.DropWide({lone});
    box = d.ClickExpectingMessageBox(IDOK);
    EXPECT_NE(box.find("Left out"), std::string::npos) << box;
    EXPECT_EQ(wintest::ReadBytes(output), expected) << "an empty list does not touch the output";
  });
  EXPECT_EQ(Outputs(), std::vector<std::string>{"hex.cpp"});
}

// The list takes no commands of its own: selecting, double-clicking or Delete changes nothing.
TEST_F(Drops, SelectDoubleClickAndDeleteChangeNothing) {
  const auto inputs = StandardInputs();
  DialogDriver::Run([&](DialogDriver& d) {
    d.Drop(inputs);
    const auto before = DialogState::Of(d);
    HWND list = d.Item(IDC_FILE_LIST);
    d.Focus(IDC_FILE_LIST);
    RECT item{};
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM(item.left + 5, item.top + 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    d.PressKey(VK_DOWN);
    d.PressKey(VK_DELETE);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2) << "the clicks and the key did select";
    EXPECT_EQ(DialogState::Of(d), before);
    EXPECT_TRUE(IsWindow(d.Dialog()));
  });
  EXPECT_EQ(Outputs(), std::vector<std::string>{});
}

TEST_F(RemoveAll, EmptiesTheListOnlyAndConvertThenDoesNothing) {
  const auto inputs = StandardInputs();
  DialogDriver::Run([&](DialogDriver& d) {
    d.SetText(IDC_OUTPUT_NAME, "kept.c");
    d.SetText(IDC_BYTES_PER_LINE, "3");
    d.Click(IDC_ADD_COMMENT);
    const auto empty = DialogState::Of(d);

    d.Click(IDC_REMOVE_ALL);
    EXPECT_EQ(DialogState::Of(d), empty) << "Remove All on an empty list changes nothing";

    d.Drop(inputs);
    d.Drop(inputs);
    EXPECT_EQ(d.Entries().size(), 6u);
    d.Click(IDC_REMOVE_ALL);
    EXPECT_EQ(DialogState::Of(d), empty);

    d.Click(IDOK);
    d.Drop({inputs[0]});
    EXPECT_EQ(d.Entries(), std::vector<std::string>{inputs[0]}) << "drops work after Remove All";
  });
  EXPECT_EQ(Outputs(), std::vector<std::string>{});
}

// When the output cannot be written a message box says which file and why, a previous file of
// that name stays as it was, and nothing is left beside it. The reason is the core's, for the
// same settings. The names are relative, so the outputs land in the current folder, out\.
TEST_F(Failure, MessageBoxNamesTheFileAndTheReason) {
  const auto inputs = StandardInputs();
  struct Case {
    const char* what;
    std::string output;
    std::function<void(const std::string&)> prepare;
    bool hold;  // another program holds the file open, unshared, during Convert
  };
  auto previousFile = [](const std::string& path) { wintest::WriteBytes(path, "previous output"); };
  const Case cases[] = {
      {"in a missing folder", "no such folder\\out.c", [](const std::string&) {}, false},
      {"an existing folder", "a folder.c",
       [](const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }, false},
      {"a read-only file", "read-only.c",
       [&](const std::string& path) {
         previousFile(path);
         SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
       },
       false},
      {"a file that another program holds open, unshared", "held.c", previousFile, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("output ") + c.what);
    const std::string path = m_out + "\\" + c.output;
    c.prepare(path);
    // Read before the file is held: a held file cannot be read back until it is let go.
    const std::string previous = wintest::ReadBytes(path);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      ASSERT_EQ(previous, "previous output");
    }
    const auto namesBefore = Outputs();
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.hold) {
      held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    DialogDriver::Run([&](DialogDriver& d) {
      d.Drop(inputs);
      d.SetText(IDC_OUTPUT_NAME, c.output);
      const auto before = DialogState::Of(d);
      const std::string box = d.ClickExpectingMessageBox(IDOK);
      ASSERT_FALSE(box.empty()) << "no message box";

      ConversionSettings settings;
      settings.outputPath = c.output;
      const auto result = ConvertFiles(settings, inputs);
      ASSERT_EQ(result.status, ConversionResult::Status::OutputFailed);
      EXPECT_TRUE(ShowsPath(box, m_out + "\\" + c.output)) << "the full path: " << box;
      EXPECT_FALSE(result.outputError.empty());
      EXPECT_NE(box.find(result.outputError), std::string::npos) << box;

      EXPECT_FALSE(d.MessageBoxShowing());
      EXPECT_TRUE(IsWindow(d.Dialog()));
      EXPECT_EQ(DialogState::Of(d), before);
    });
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    EXPECT_EQ(wintest::ReadBytes(path), previous);
    EXPECT_EQ(Outputs(), namesBefore) << "nothing left where the output is written";
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);  // so that the next run can clean up
  }
}

// Not one entry readable (a file deleted after the drop, a folder): nothing is written, the
// previous output stays as it was, no file appears where there was none, and a box says so.
TEST_F(Failure, NothingReadableKeepsThePreviousOutput) {
  const std::string gone = Input("gone.bin", "deleted after the drop");
  const std::string folder = m_in + "\\a folder";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string output = m_out + "\\hex.cpp";
  for (const bool previous : {true, false}) {
    SCOPED_TRACE(previous ? "a previous output" : "no previous output");
    if (previous) wintest::WriteBytes(output, "previous output");
    DialogDriver::Run([&](DialogDriver& d) {
      d.Drop({gone, folder});
      DeleteFileA(gone.c_str());
      const std::string box = d.ClickExpectingMessageBox(IDOK);
      EXPECT_NE(box.find("Nothing was written"), std::string::npos) << box;
      EXPECT_TRUE(ShowsPath(box, output)) << box;
      const size_t goneShown = EndOfShownPath(box, gone);
      ASSERT_NE(goneShown, std::string::npos) << box;
      EXPECT_EQ(
          box.substr(goneShown).rfind("\n    " + wintest::SystemReason(ERROR_FILE_NOT_FOUND), 0),
          0u)
          << box;
      EXPECT_TRUE(ShowsPath(box, folder)) << box;
    });
    EXPECT_EQ(Outputs(),
              previous ? std::vector<std::string>{"hex.cpp"} : std::vector<std::string>{});
    if (previous) {
      EXPECT_EQ(wintest::ReadBytes(output), "previous output");
    }
    DeleteFileA(output.c_str());
  }
}

// After writing, one box lists what was left out and why, in the system's words: a file deleted
// after the drop, a file another program holds open without sharing; and the names that make the
// output fail to compile. The output is what the core writes for the entries that were read.
TEST_F(Convert, LeftOutAndClashesReported) {
  const std::string kept = Input("kept.bin", "kept");
  const std::string gone = Input("gone.bin", "deleted after the drop");
  const std::string held = Input("held.bin", "held open");
  for (const char* sub : {"a", "b"}) CreateDirectoryA((m_in + "\\" + sub).c_str(), nullptr);
  const std::vector<std::string> clashing{Input("a\\data.bin", "a"), Input("b\\data.bin", "b"),
                                          Input("a;b.bin", ";"),     Input("a&b.bin", "&"),
                                          Input("int", "keyword"),   Input("main", "entry")};
  std::vector<std::string> dropped{kept, gone, held};
  dropped.insert(dropped.end(), clashing.begin(), clashing.end());
  std::vector<std::string> readable{kept};
  readable.insert(readable.end(), clashing.begin(), clashing.end());
  const std::string expected = Expected("hex.cpp", 16, true, readable);
  const HANDLE holder =
      CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  DialogDriver::Run([&](DialogDriver& d) {
    d.Drop(dropped);
    DeleteFileA(gone.c_str());
    const std::string box = d.ClickExpectingMessageBox(IDOK);
    // Each path may be shortened in the middle; its file name stays.
    const std::string lines[] = {
        "Left out:",
        "\\gone.bin\n    " + wintest::SystemReason(ERROR_FILE_NOT_FOUND),
        "\\held.bin\n    " + wintest::SystemReason(ERROR_SHARING_VIOLATION),
        "\\data.bin' both give the name 'data_bin'",
        "\\a&b.bin' both give the name 'a_b_bin'",
        "\\int' gives the name 'int'",
        "\\main' gives the name 'main'",
    };
    for (const std::string& line : lines) {
      EXPECT_NE(box.find(line), std::string::npos) << line << "\nin\n" << box;
    }
    EXPECT_EQ(box.find(kept), std::string::npos) << box;
  });
  CloseHandle(holder);
  EXPECT_EQ(wintest::ReadBytes(m_out + "\\hex.cpp"), expected);
  EXPECT_EQ(Outputs(), std::vector<std::string>{"hex.cpp"});
}

// The box stays within the screen for the longest name the field takes: the path is shortened in
// the middle, keeping its start and its file name, or the file name's end when the name alone is
// too wide for the screen.
TEST_F(Failure, BoxStaysWithinTheScreenForTheLongestName) {
  const auto inputs = StandardInputs();
  // No spaces: a message box breaks lines only there.
  const std::string folder = m_scratch.Path("missing") + "\\";
  // 259 UTF-16 characters: the folder, then `piece` repeated (and '_' to make up), then `end`.
  auto longest = [&](const std::string& piece, const std::string& end) {
    std::string path = folder;
    while (wintest::Wide(path + piece + end).size() <= 259) path += piece;
    while (wintest::Wide(path + end).size() < 259) path += '_';
    return path + end;
  };
  struct Case {
    const char* what;
    std::string output;
    std::string kept;  // the end that the box shows whole
  };
  const Case cases[] = {
      {"a deep folder", longest("d", "\\out.c"), "\\out.c"},
      {"a long file name", longest("n", "-end.c"), "nn-end.c"},
      // U+1F600, a surrogate pair in UTF-16: never cut in half (which would show as U+FFFD).
      {"a file name outside the BMP", longest("\xF0\x9F\x98\x80", "-end.c"), "-end.c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(wintest::Wide(c.output).size(), 259u);
    DialogDriver::Run([&](DialogDriver& d) {
      d.Drop(inputs);
      d.SetText(IDC_OUTPUT_NAME, c.output);
      ASSERT_EQ(d.Text(IDC_OUTPUT_NAME), c.output);
      RECT box{};
      const std::string text = d.ClickExpectingMessageBox(IDOK, &box);
      MONITORINFO screen{};
      screen.cbSize = sizeof screen;
      GetMonitorInfoA(MonitorFromWindow(d.Dialog(), MONITOR_DEFAULTTOPRIMARY), &screen);
      std::printf("screen %ld pixels wide: the box for %s is %ld pixels wide\n",
                  screen.rcMonitor.right - screen.rcMonitor.left, c.what, box.right - box.left);
      EXPECT_GE(box.left, screen.rcMonitor.left);
      EXPECT_LE(box.right, screen.rcMonitor.right);
      EXPECT_GE(box.top, screen.rcMonitor.top);
      EXPECT_LE(box.bottom, screen.rcMonitor.bottom);
      EXPECT_NE(text.find("\n" + c.output.substr(0, 10)), std::string::npos) << text;
      EXPECT_NE(text.find(kEllipsis), std::string::npos) << text;
      EXPECT_NE(text.find(c.kept + "\n"), std::string::npos) << text;
      EXPECT_EQ(text.find(kReplacement), std::string::npos) << text;
      // The reason in full, as the system gives it for this name.
      ConversionSettings settings;
      settings.outputPath = c.output;
      const std::string reason = ConvertFiles(settings, inputs).outputError;
      ASSERT_FALSE(reason.empty());
      EXPECT_NE(text.find(reason), std::string::npos) << text;
    });
  }
}

// An output name the system cannot be given is reported; nothing is written, not even under the
// name a lossy conversion would give (U+FFFD for the lone surrogate).
TEST_F(Failure, OutputNameTheSystemCannotBeGiven) {
  const auto inputs = StandardInputs();
  const std::string lookalike = m_out + "\\x" + kReplacement + ".c";
  wintest::WriteBytes(lookalike, "previous output");
  DialogDriver::Run([&](DialogDriver& d) {
    d.Drop(inputs);
    d.SetText(IDC_OUTPUT_NAME, LoneSurrogateName("", L".c"));
    const std::string box = d.ClickExpectingMessageBox(IDOK);
    EXPECT_NE(box.find("cannot be given this name"), std::string::npos) << box;
  });
  EXPECT_EQ(wintest::ReadBytes(lookalike), "previous output");
  EXPECT_EQ(Outputs(), std::vector<std::string>{"x" + std::string(kReplacement) + ".c"});
}

// The output name field takes a long name whole, typed or set by a program, and Convert writes
// exactly that file: never the file named by its first 259 characters.
TEST_F(Failure, LongOutputNamesAreTakenWhole) {
  const auto inputs = StandardInputs();
  const std::string folder = m_out + "\\" + std::string(150, 'd');
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string output = folder + "\\" + std::string(170, 'L') + ".cpp";
  ASSERT_GT(output.size(), 300u);
  const std::string expected = Expected(output, 16, true, inputs);
  DialogDriver::Run([&](DialogDriver& d) {
    d.Drop(inputs);
    d.Focus(IDC_OUTPUT_NAME);
    SendMessageA(d.Item(IDC_OUTPUT_NAME), EM_SETSEL, 0, -1);
    d.Type(output);
    EXPECT_EQ(d.Text(IDC_OUTPUT_NAME), output) << "typed";
    d.Click(IDOK);
    EXPECT_FALSE(d.MessageBoxShowing());
    EXPECT_EQ(wintest::ReadBytes(output), expected);
    EXPECT_EQ(wintest::FolderNames(folder),
              std::vector<std::string>{std::string(170, 'L') + ".cpp"});

    DeleteFileA(output.c_str());
    d.SetText(IDC_OUTPUT_NAME, output);
    d.Click(IDOK);
    EXPECT_FALSE(d.MessageBoxShowing());
    EXPECT_EQ(wintest::ReadBytes(output), expected) << "set by a program";
  });
  EXPECT_EQ(wintest::FolderNames(folder), std::vector<std::string>{std::string(170, 'L') + ".cpp"});
}

// A name the system cannot use is reported with the real reason (not "not found"), and the box
// shows the full path tried: a relative name resolved against the current folder.
TEST_F(Failure, UnusableNameGivesTheRealReasonAndTheFullPath) {
  const auto inputs = StandardInputs();
  const std::string name = std::string(300, 'L') + ".cpp";
  DialogDriver::Run([&](DialogDriver& d) {
    d.Drop(inputs);
    d.SetText(IDC_OUTPUT_NAME, name);
    const std::string box = d.ClickExpectingMessageBox(IDOK);
    // Resolved, and shortened in the middle to fit the screen.
    EXPECT_NE(box.find("\n" + m_out.substr(0, 12)), std::string::npos) << box;
    EXPECT_NE(box.find("LLL.cpp\n"), std::string::npos) << box;
    EXPECT_NE(box.find(wintest::SystemReason(ERROR_FILENAME_EXCED_RANGE)), std::string::npos)
        << box;
  });
  EXPECT_EQ(Outputs(), std::vector<std::string>{});
}

// Escape, the close box and the Close button all end the modal run with IDCANCEL, without
// converting what is listed.
TEST_F(Keyboard, EscapeCloseBoxAndCloseButtonEndTheDialog) {
  const auto inputs = StandardInputs();
  struct Case {
    const char* how;
    std::function<void(DialogDriver&)> close;
  };
  const Case cases[] = {
      {"Escape in the list",
       [](DialogDriver& d) {
         d.Focus(IDC_FILE_LIST);
         d.PressKey(VK_ESCAPE, true);
       }},
      {"Escape in the bytes field",
       [](DialogDriver& d) {
         d.Focus(IDC_BYTES_PER_LINE);
         d.PressKey(VK_ESCAPE, true);
       }},
      {"the close box",
       [](DialogDriver& d) { PostMessageA(d.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"the Close button", [](DialogDriver& d) { d.Click(IDCANCEL); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const INT_PTR result = DialogDriver::Run([&](DialogDriver& d) {
      d.Drop(inputs);
      c.close(d);
      EXPECT_TRUE(d.WaitClosed());
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Outputs(), std::vector<std::string>{});
  }
}

// The whole road of a key press: from the system's input queue to the window that has the focus,
// the modal loop and the dialog manager. Enter converts, Escape closes.
TEST_F(Keyboard, KeysFromTheInputQueue) {
  const auto inputs = StandardInputs();
  auto press = [](WORD key) {
    INPUT events[2] = {};
    for (INPUT& event : events) {
      event.type = INPUT_KEYBOARD;
      event.ki.wVk = key;
    }
    events[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(2, events, sizeof(INPUT));
  };
  const std::string output = m_out + "\\hex.cpp";
  const INT_PTR result = DialogDriver::Run([&](DialogDriver& d) {
    d.Drop(inputs);
    d.Focus(IDC_BYTES_PER_LINE);
    SetForegroundWindow(d.Dialog());
    ASSERT_TRUE(wintest::WaitFor([&] { return GetForegroundWindow() == d.Dialog(); }));
    ASSERT_EQ(press(VK_RETURN), 2u);
    EXPECT_TRUE(wintest::WaitFor([&] { return wintest::PathExists(output); }));
    EXPECT_TRUE(d.Flush());
    EXPECT_TRUE(IsWindow(d.Dialog()));
    ASSERT_EQ(press(VK_ESCAPE), 2u);
    EXPECT_TRUE(d.WaitClosed());
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(wintest::ReadBytes(output), Expected("hex.cpp", 16, true, inputs));
}

// The window as a user sees it, for a person to look at: three entries, the defaults.
TEST_F(Screenshot, PopulatedDialog) {
  const auto inputs = StandardInputs();
  DialogDriver::Run([&](DialogDriver& d) {
    d.Drop(inputs);
    d.Focus(IDC_BYTES_PER_LINE);
    RECT rect{};
    GetWindowRect(d.Dialog(), &rect);
    EXPECT_GE(rect.left, 0);
    EXPECT_GE(rect.top, 0);
    const std::string shot = wintest::Screenshot("dialog");
    if (shot.empty() && std::getenv("QUORVEL_SHOT_DIR") == nullptr) {
      GTEST_SKIP() << "QUORVEL_SHOT_DIR is not set: no screenshot service";
    }
    EXPECT_TRUE(wintest::PathExists(shot)) << shot;
  });
}

}  // namespace
