/*
 * Runs the main dialog modally on the calling thread while a second thread finds it among that
 * thread's windows, runs the script against it, and posts IDCANCEL if the dialog is still open
 * afterwards. Calls reach the dialog in one of two ways: SendMessageTimeout, which fails the test
 * after 20 seconds, or posted messages followed by Flush. Flush posts to a message-only probe
 * window created on the dialog's thread. When the probe sets the event, everything posted to that
 * thread before it has been handled. Drops build shell-style DROPFILES blocks and check that the
 * receiver freed them.
 */
#include "dialog_driver.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "ui/QUORVELDlg.h"
#include "win_test_support.h"

// The script asserts from the driver thread.
#if !GTEST_IS_THREADSAFE
#error "GoogleTest must be thread-safe here"
#endif

namespace {

// The probe sets the event passed in lParam on this message; WM_APP + 1 stays clear of system
// messages.
constexpr UINT kFlushMessage = WM_APP + 1;
// Bounds every Send and every Flush wait, so a stuck dialog fails the test instead of hanging it.
constexpr UINT kSendTimeoutMs = 20000;
const char kProbeClass[] = "QuorvelTestProbe";

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kFlushMessage) {
    SetEvent(reinterpret_cast<HANDLE>(lParam));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// On timeout this records a failure and returns 0, so Checked then reads unchecked.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs, &result)) {
    ADD_FAILURE() << "message " << message << " to window " << window << " not handled in time";
    return 0;
  }
  return static_cast<LRESULT>(result);
}

// Returns the first window of the class "#32770" on that thread.
HWND FindDialog(DWORD threadId) {
  for (HWND window : wintest::ThreadWindows(threadId)) {
    if (wintest::ClassName(window) == "#32770") return window;
  }
  return nullptr;
}

// A drop handle as the shell makes one: DROPFILES, then each name zero-terminated, then one more
// zero; in characters of the given width.
template <class Char>
HGLOBAL MakeDrop(const std::vector<std::basic_string<Char>>& names) {
  // Header, then each name with its terminator, then one final zero; e.g. narrow names "a" and
  // "bc" need sizeof(DROPFILES) + 1 + 2 + 3 bytes. GMEM_ZEROINIT supplies that final zero and
  // zeroes the header fields not set here.
  size_t size = sizeof(DROPFILES) + sizeof(Char);
  for (const auto& name : names) size += (name.size() + 1) * sizeof(Char);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (memory == nullptr) return nullptr;
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  // True only for the wchar_t instantiation, which DropWide uses.
  header->fWide = sizeof(Char) == sizeof(wchar_t);
  auto* cursor = reinterpret_cast<Char*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
  for (const auto& name : names) {
    std::memcpy(cursor, name.c_str(), (name.size() + 1) * sizeof(Char));
    cursor += name.size() + 1;
  }
  GlobalUnlock(memory);
  return memory;
}

LPARAM KeyData(WORD virtualKey, bool up) {
  const UINT scanCode = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
  // The low bits hold a repeat count of 1 and bits 16 to 23 the scan code; 0xC0000000 adds the
  // previous-state and transition bits that a key-up carries.
  LPARAM data = 1 | static_cast<LPARAM>(scanCode << 16);
  if (up) data |= static_cast<LPARAM>(0xC0000000u);
  return data;
}

}  // namespace

INT_PTR DialogDriver::Run(const Script& script) {
  // Registered once per process; function-local static initialisation runs only once, even across
  // threads.
  static const ATOM probeClass = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ProbeProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kProbeClass;
    return RegisterClassA(&windowClass);
  }();
  EXPECT_NE(probeClass, 0);

  DialogDriver driver;
  driver.m_uiThread = GetCurrentThreadId();
  // Created on the thread that then runs DoModal, so its messages share the dialog's queue.
  driver.m_probe = CreateWindowExA(0, kProbeClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
  driver.m_flushed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  // Lets the driver thread stop waiting if DoModal returns without a dialog ever showing.
  std::atomic<bool> modalEnded{false};

  std::thread thread([&] {
    // The window shows once DoModal has built it and run OnInitDialog.
    wintest::WaitFor([&] { return modalEnded || FindDialog(driver.m_uiThread) != nullptr; });
    // Searched again because the wait may have ended on modalEnded rather than on the dialog.
    driver.m_dialog = FindDialog(driver.m_uiThread);
    if (driver.m_dialog == nullptr) {
      ADD_FAILURE() << "the dialog did not show";
      return;
    }
    // The script runs only once a first flush shows the dialog's thread is pumping messages.
    if (driver.Flush()) script(driver);
    if (IsWindow(driver.m_dialog)) {
      // Any box is dismissed before IDCANCEL is posted, so no box is left when the run ends.
      if (HWND box = wintest::FindMessageBox(driver.m_uiThread, driver.m_dialog)) {
        wintest::DismissMessageBox(box);
      }
      PostMessageA(driver.m_dialog, WM_COMMAND, IDCANCEL, 0);
    }
  });

  CQUORVELDlg dialog;
  const INT_PTR result = dialog.DoModal();
  // Set before join, so a thread still waiting for the dialog can finish.
  modalEnded = true;
  thread.join();
  DestroyWindow(driver.m_probe);
  CloseHandle(driver.m_flushed);
  return result;
}

std::string DialogDriver::Text(int id) const { return wintest::WindowText(Item(id)); }

void DialogDriver::SetText(int id, const std::string& text) {
  Send(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void DialogDriver::SetText(int id, const std::wstring& text) {
  DWORD_PTR ignored = 0;
  // Sent as UTF-16, not through the ANSI code page that Send's narrow path uses.
  EXPECT_TRUE(SendMessageTimeoutW(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                                  SMTO_NORMAL, kSendTimeoutMs, &ignored));
}

bool DialogDriver::Checked(int id) const { return Send(Item(id), BM_GETCHECK) == BST_CHECKED; }

// 1000 is also PostDrop's default target.
std::vector<std::string> DialogDriver::Entries() const { return wintest::ListEntries(Item(1000)); }

void DialogDriver::Click(int id) {
  ASSERT_NE(Item(id), nullptr) << "no control " << id;
  Send(Item(id), BM_CLICK);
}

std::string DialogDriver::ClickExpectingMessageBox(int id, RECT* boxRect, DWORD timeoutMs) {
  HWND button = Item(id);
  // BM_CLICK returns only when the command ends, and the command waits for the box.
  std::thread clicker([button] {
    DWORD_PTR ignored = 0;
    // Runs on its own thread with a longer timeout, leaving this thread free to find and dismiss
    // the box.
    SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &ignored);
  });
  HWND box = nullptr;
  wintest::WaitFor([&] { return (box = wintest::FindMessageBox(m_uiThread, m_dialog)) != nullptr; },
                   timeoutMs);
  std::string text;
  if (box != nullptr) {
    if (boxRect != nullptr) GetWindowRect(box, boxRect);
    text = wintest::WindowText(box) + "\n" + wintest::MessageBoxText(box);
    wintest::DismissMessageBox(box);
  }
  // Joined only after dismissing, since the click returns once the command ends.
  clicker.join();
  return box != nullptr ? text : "";
}

void DialogDriver::Drop(const std::vector<std::string>& names, HWND target) {
  PostDrop(MakeDrop(names), target);
}

void DialogDriver::DropWide(const std::vector<std::wstring>& names, HWND target) {
  PostDrop(MakeDrop(names), target);
}

void DialogDriver::PostDrop(HGLOBAL drop, HWND target) {
  ASSERT_NE(drop, nullptr);
  // Posted, so WM_DROPFILES passes through the modal loop as a real drop does.
  PostMessageA(target != nullptr ? target : Item(1000), WM_DROPFILES,
               reinterpret_cast<WPARAM>(drop), 0);
  // The handler must have run before the handle's size is checked.
  EXPECT_TRUE(Flush());
  // DragFinish frees the memory: the handle no longer names a block.
  EXPECT_EQ(GlobalSize(drop), 0u) << "the drop handle was not released";
}

void DialogDriver::Focus(int id) {
  // lParam TRUE makes wParam a window handle rather than a direction.
  Send(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(id)), TRUE);
}

HWND DialogDriver::Focused() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // Reads the focus of the dialog's thread; the driver thread has no focus of its own.
  return GetGUIThreadInfo(m_uiThread, &info) ? info.hwndFocus : nullptr;
}

void DialogDriver::PressKey(WORD virtualKey, bool closes) {
  HWND target = Focused();
  ASSERT_NE(target, nullptr) << "nothing has the focus";
  PostMessageA(target, WM_KEYDOWN, virtualKey, KeyData(virtualKey, false));
  PostMessageA(target, WM_KEYUP, virtualKey, KeyData(virtualKey, true));
  // Once the modal run ends nobody reads the queue: a flush would only time out.
  if (!closes) {
    EXPECT_TRUE(Flush());
  }
}

void DialogDriver::Type(const std::string& text) {
  HWND target = Focused();
  ASSERT_NE(target, nullptr) << "nothing has the focus";
  // The unsigned char cast keeps UTF-8 bytes of 0x80 or more from sign-extending into a huge
  // wParam.
  for (char c : text) PostMessageA(target, WM_CHAR, static_cast<unsigned char>(c), 1);
  EXPECT_TRUE(Flush());
}

bool DialogDriver::Flush() {
  if (!PostMessageA(m_probe, kFlushMessage, 0, reinterpret_cast<LPARAM>(m_flushed))) return false;
  // The event is auto-reset, so each Flush waits for the signal of its own post.
  return WaitForSingleObject(m_flushed, kSendTimeoutMs) == WAIT_OBJECT_0;
}

bool DialogDriver::WaitClosed(DWORD timeoutMs) const {
  return wintest::WaitFor([&] { return !IsWindow(m_dialog); }, timeoutMs);
}

bool DialogDriver::MessageBoxShowing() const {
  return wintest::FindMessageBox(m_uiThread, m_dialog) != nullptr;
}
