// The real program, QUORVEL.exe, started as a user starts it and driven from this second program
// through messages to its window (the system carries them, and their texts, across processes).
//
//   process_test PATH\TO\QUORVEL.exe [gtest flags]
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "win_test_support.h"

namespace {

std::string g_program;

// One run of the program, in a folder of its own; ended by force if a test leaves it running.
class Program {
 public:
  explicit Program(const std::string& folder) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string commandLine = "\"" + g_program + "\"";
    m_started = CreateProcessA(g_program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, folder.c_str(), &startup, &m_process);
    EXPECT_TRUE(m_started) << "cannot start " << g_program << ": error " << GetLastError();
  }
  ~Program() {
    if (!m_started) return;
    if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(m_process.hProcess, 99);
      WaitForSingleObject(m_process.hProcess, 5000);
    }
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The program's main window once it shows.
  HWND Window() {
    if (m_window == nullptr && m_started) {
      wintest::WaitFor([&] {
        for (HWND window : wintest::ProcessWindows(m_process.dwProcessId)) {
          if (wintest::WindowText(window) == "QUORVEL Converter") m_window = window;
        }
        return m_window != nullptr;
      });
    }
    return m_window;
  }
  HWND Item(int id) { return GetDlgItem(Window(), id); }
  std::vector<HWND> VisibleWindows() const {
    return wintest::ProcessWindows(m_process.dwProcessId);
  }
  DWORD Id() const { return m_process.dwProcessId; }

  // Waits for the process to end, watching that no other window (a message box) shows meanwhile;
  // returns its exit code, or -1 if it did not end.
  long WaitForExit(DWORD timeoutMs, size_t& mostWindows) {
    const DWORD start = GetTickCount();
    while (WaitForSingleObject(m_process.hProcess, 20) == WAIT_TIMEOUT) {
      mostWindows = std::max(mostWindows, VisibleWindows().size());
      if (GetTickCount() - start > timeoutMs) return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(m_process.hProcess, &code);
    return static_cast<long>(code);
  }

  // Moves the focus as the dialog manager does.
  void Focus(int id) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(id)), TRUE,
                        SMTO_NORMAL, 10000, &ignored);
  }

  // A key press as it reaches the program: posted to the control that has the focus.
  void PressKey(WORD key) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(Window(), nullptr), &info));
    ASSERT_NE(info.hwndFocus, nullptr);
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageA(info.hwndFocus, WM_KEYDOWN, key, 1 | scan);
    PostMessageA(info.hwndFocus, WM_KEYUP, key, 1 | scan | static_cast<LPARAM>(0xC0000000u));
  }

 private:
  PROCESS_INFORMATION m_process{};
  bool m_started = false;
  HWND m_window = nullptr;
};

LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  EXPECT_TRUE(SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, 10000, &result))
      << "message " << message << ": error " << GetLastError();
  return static_cast<LRESULT>(result);
}

// Closing the window by any of its three ways ends the process, cleanly and with no other
// window on the way.
TEST(Process, EndsWhenTheWindowCloses) {
  struct Case {
    const char* how;
    std::function<void(Program&)> close;
  };
  const Case cases[] = {
      {"the Close button", [](Program& p) { PostMessageA(p.Item(IDCANCEL), BM_CLICK, 0, 0); }},
      {"Escape", [](Program& p) { p.PressKey(VK_ESCAPE); }},
      {"the close box", [](Program& p) { PostMessageA(p.Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    wintest::ScratchDir scratch;
    Program program(scratch.Path());
    ASSERT_NE(program.Window(), nullptr) << "the window did not show";
    EXPECT_EQ(program.VisibleWindows().size(), 1u);
    c.close(program);
    size_t mostWindows = 0;
    EXPECT_EQ(program.WaitForExit(10000, mostWindows), 0);
    EXPECT_LE(mostWindows, 1u) << "another window showed while closing";
    EXPECT_EQ(wintest::FolderNames(scratch.Path()), std::vector<std::string>{});
  }
}

// Nothing stops a second instance: two windows, each with its own state.
TEST(Process, TwoInstancesAreIndependent) {
  wintest::ScratchDir scratch;
  Program first(scratch.Path());
  Program second(scratch.Path());
  ASSERT_NE(first.Window(), nullptr);
  ASSERT_NE(second.Window(), nullptr);
  EXPECT_NE(first.Window(), second.Window());
  EXPECT_NE(first.Id(), second.Id());

  const std::string name = "first only.c";
  Send(first.Item(IDC_OUTPUT_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
  EXPECT_EQ(wintest::WindowText(first.Item(IDC_OUTPUT_NAME)), name);
  EXPECT_EQ(wintest::WindowText(second.Item(IDC_OUTPUT_NAME)), "hex.cpp");

  PostMessageA(first.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
  size_t mostWindows = 0;
  EXPECT_EQ(first.WaitForExit(10000, mostWindows), 0);
  EXPECT_TRUE(IsWindowVisible(second.Window())) << "closing one leaves the other";
  PostMessageA(second.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(second.WaitForExit(10000, mostWindows), 0);
}

// The program's controls answer another program: the defaults read back, and the commands that
// need no files (Convert on the empty list, Remove All, the check box) run without a trace.
TEST(Process, DrivenFromAnotherProgram) {
  wintest::ScratchDir scratch;
  Program program(scratch.Path());
  ASSERT_NE(program.Window(), nullptr);
  EXPECT_EQ(wintest::WindowText(program.Item(IDC_OUTPUT_NAME)), "hex.cpp");
  EXPECT_EQ(wintest::WindowText(program.Item(IDC_BYTES_PER_LINE)), "16");
  EXPECT_EQ(Send(program.Item(IDC_ADD_COMMENT), BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(Send(program.Item(IDC_FILE_LIST), LB_GETCOUNT), 0);

  wintest::Screenshot("program");

  Send(program.Item(IDOK), BM_CLICK);
  Send(program.Item(IDC_REMOVE_ALL), BM_CLICK);
  program.Focus(IDC_BYTES_PER_LINE);
  program.PressKey(VK_RETURN);
  // Posted messages are handled in order: once the check box has changed, Enter has been handled.
  PostMessageA(program.Item(IDC_ADD_COMMENT), BM_CLICK, 0, 0);
  EXPECT_TRUE(wintest::WaitFor(
      [&] { return Send(program.Item(IDC_ADD_COMMENT), BM_GETCHECK) == BST_UNCHECKED; }));
  EXPECT_EQ(program.VisibleWindows().size(), 1u);
  EXPECT_EQ(wintest::FolderNames(scratch.Path()), std::vector<std::string>{});

  PostMessageA(program.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
  size_t mostWindows = 0;
  EXPECT_EQ(program.WaitForExit(10000, mostWindows), 0);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: process_test PATH\\TO\\QUORVEL.exe [gtest flags]\n");
    return 2;
  }
  g_program = wintest::WindowsPath(argv[1]);
  return RUN_ALL_TESTS();
}
