// The main dialog driven as a user drives it, in this process under Wine: every output compared
// byte for byte with what the conversion core writes for the same settings.
#include <algorithm>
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

// The field is read as a signed integer; what does not convert reads as 0, and anything below 1
// gives one value per line. The field keeps what was typed.
TEST_F(BytesPerLine, TextOfTheFieldAndTheCommentBox) {
  struct Case {
    const char* text;
    int32_t valuesPerLine;
    bool comments;
  };
  const Case cases[] = {
      {"0", 1, true},    {"-3", 1, true},    {"abc", 1, true},         {"", 1, true},
      {"7", 7, true},    {"801", 800, true}, {"-2147483648", 1, true}, {"5", 5, false},
      {"abc", 1, false},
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
// block per readable entry, in list order, and nothing for the folder.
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
    d.Click(IDOK);
    EXPECT_FALSE(d.MessageBoxShowing()) << "a skipped entry is not reported";
    EXPECT_EQ(d.Entries(), all);
  });
  const std::vector<std::string> readable{first, inputs[0], inputs[1], inputs[2], first, inputs[1]};
  EXPECT_EQ(wintest::ReadBytes(m_out + "\\hex.cpp"), Expected("hex.cpp", 16, true, readable));
}

// A dropped name arrives in a MAX_PATH buffer: the entry is its first 259 characters.
TEST_F(Drops, LongNamesAreCutTo259Characters) {
  const std::string root = m_in + "\\";
  auto name = [&](size_t length) { return root + std::string(length - root.size(), 'n'); };
  DialogDriver::Run([&](DialogDriver& d) {
    d.Drop({name(258), name(259), name(260), name(400)});
    const auto entries = d.Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], name(258));
    EXPECT_EQ(entries[1], name(259));
    EXPECT_EQ(entries[2], name(259));
    EXPECT_EQ(entries[3], name(259));
  });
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

// When the output cannot be written a message box says which file and why, and a previous file
// of that name stays as it was. The reason is the core's, for the same settings.
TEST_F(Failure, MessageBoxNamesTheFileAndTheReason) {
  const auto inputs = StandardInputs();
  struct Case {
    const char* what;
    std::string output;
    std::function<void(const std::string&)> prepare;
  };
  HANDLE held = INVALID_HANDLE_VALUE;
  const Case cases[] = {
      {"in a missing folder", m_scratch.Path("no such folder\\out.c"), [](const std::string&) {}},
      {"an existing folder", m_scratch.Path("a folder.c"),
       [](const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }},
      {"a read-only file", m_scratch.Path("read-only.c"),
       [](const std::string& path) {
         wintest::WriteBytes(path, "previous output");
         SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
       }},
      {"a file that another program holds open, unshared", m_scratch.Path("held.c"),
       [&](const std::string& path) {
         wintest::WriteBytes(path, "previous output");
         held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         EXPECT_NE(held, INVALID_HANDLE_VALUE);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("output ") + c.what);
    c.prepare(c.output);
    const bool hadFile = wintest::ReadBytes(c.output) == "previous output";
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
      EXPECT_NE(box.find(c.output), std::string::npos) << box;
      EXPECT_FALSE(result.outputError.empty());
      EXPECT_NE(box.find(result.outputError), std::string::npos) << box;

      EXPECT_FALSE(d.MessageBoxShowing());
      EXPECT_TRUE(IsWindow(d.Dialog()));
      EXPECT_EQ(DialogState::Of(d), before);
    });
    if (hadFile) {
      EXPECT_EQ(wintest::ReadBytes(c.output), "previous output");
    }
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held), held = INVALID_HANDLE_VALUE;
  }
  EXPECT_EQ(Outputs(), std::vector<std::string>{});
}

// The output name field takes no more than a MAX_PATH buffer delivers, so what is shown is what
// is written.
TEST_F(Failure, OutputNameFieldHolds259Characters) {
  DialogDriver::Run([&](DialogDriver& d) {
    HWND field = d.Item(IDC_OUTPUT_NAME);
    EXPECT_EQ(SendMessageA(field, EM_GETLIMITTEXT, 0, 0), 259);
    d.Focus(IDC_OUTPUT_NAME);
    SendMessageA(field, EM_SETSEL, 0, -1);
    std::string typed;
    for (int i = 0; i < 300; ++i) typed += static_cast<char>('a' + i % 26);
    d.Type(typed);
    EXPECT_EQ(d.Text(IDC_OUTPUT_NAME), typed.substr(0, 259));
  });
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
