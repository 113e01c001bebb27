/*
 * Implements the wintest helpers for tests that drive real windows. Every message to a window goes
 * through Send, which has a timeout, so reading a control of a stuck thread or process records a
 * failure instead of hanging the test. The enumeration callbacks fill a WindowList or a vector
 * passed through the LPARAM, and the message-box helpers are built from ThreadWindows, ClassName
 * and Children. ScratchDir names its folder after the running gtest test, and Screenshot talks to
 * an outside service through files in a shared folder.
 */
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace wintest {
namespace {

constexpr UINT kSendTimeoutMs = 10000;

// On a timeout this records a non-fatal failure and returns 0, so callers read an empty text or a
// zero count and the test carries on.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs, &result)) {
    ADD_FAILURE() << "message " << message << " to window " << window << " not answered";
    return 0;
  }
  return static_cast<LRESULT>(result);
}

// A processId of 0 accepts windows of any process; ThreadWindows leaves it at 0 because
// EnumThreadWindows already limits the windows to one thread.
struct WindowList {
  std::vector<HWND> windows;
  DWORD processId = 0;
};

BOOL CALLBACK CollectVisible(HWND window, LPARAM param) {
  auto& list = *reinterpret_cast<WindowList*>(param);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (IsWindowVisible(window) && (list.processId == 0 || processId == list.processId)) {
    list.windows.push_back(window);
  }
  return TRUE;
}

// EnumChildWindows visits descendants at every depth, not just direct children, so a box's nested
// controls are collected too.
BOOL CALLBACK CollectChildren(HWND window, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, CollectChildren, reinterpret_cast<LPARAM>(&children));
  return children;
}

}  // namespace

// The unsigned DWORD subtraction stays correct when GetTickCount wraps. After the timeout, done is
// checked once more, so a condition that became true during the last 20 ms sleep still counts as
// met.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return done();
    Sleep(20);
  }
  return true;
}

std::string WindowText(HWND window) {
  const auto length = Send(window, WM_GETTEXTLENGTH, 0, 0);
  // One extra character holds the terminator that WM_GETTEXT writes; resizing to the copied count
  // drops it. After a timed-out Send the length is 0 and the result is "".
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const auto copied = Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(copied));
  return text;
}

std::string ClassName(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::vector<std::string> ListEntries(HWND list) {
  std::vector<std::string> entries;
  const auto count = Send(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const auto length = Send(list, LB_GETTEXTLEN, i, 0);
    // A negative length (LB_ERR) is clamped to 0, so a bad index yields an empty entry rather than
    // a huge allocation.
    std::string text(static_cast<size_t>(length < 0 ? 0 : length) + 1, '\0');
    const auto copied = Send(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(copied < 0 ? 0 : copied));
    entries.push_back(text);
  }
  return entries;
}

std::vector<HWND> ThreadWindows(DWORD threadId) {
  WindowList list;
  EnumThreadWindows(threadId, CollectVisible, reinterpret_cast<LPARAM>(&list));
  return list.windows;
}

std::vector<HWND> ProcessWindows(DWORD processId) {
  WindowList list;
  list.processId = processId;
  EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&list));
  return list.windows;
}

HWND FindMessageBox(DWORD threadId, HWND except) {
  for (HWND window : ThreadWindows(threadId)) {
    // "#32770" is the dialog class that message boxes use; `except` lets the caller skip its own
    // dialog, which has that class too.
    if (window != except && ClassName(window) == "#32770") return window;
  }
  return nullptr;
}

std::string MessageBoxText(HWND box) {
  std::string text;
  for (HWND child : Children(box)) {
    // Static texts are taken in enumeration order; an empty Static, such as an icon, is skipped so
    // it adds no blank line.
    if (_stricmp(ClassName(child).c_str(), "Static") != 0) continue;
    const std::string part = WindowText(child);
    if (part.empty()) continue;
    if (!text.empty()) text += '\n';
    text += part;
  }
  return text;
}

void DismissMessageBox(HWND box) {
  HWND button = GetDlgItem(box, IDOK);
  if (button == nullptr) {
    for (HWND child : Children(box)) {
      if (_stricmp(ClassName(child).c_str(), "Button") == 0) {
        button = child;
        break;
      }
    }
  }
  // With no button at all, IDCANCEL is posted with a null control handle. Posting rather than
  // sending returns at once, even while the box runs its own loop.
  const int id = button != nullptr ? GetDlgCtrlID(button) : IDCANCEL;
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

std::wstring Wide(const std::string& utf8) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  // When the input is empty or the conversion fails, size is 0 and the result is an empty string.
  std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string SystemReason(DWORD code) {
  wchar_t text[512] = {};
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, 512, nullptr);
  // An unknown code makes FormatMessageW return 0, which gives an empty reason. The loop strips
  // the trailing line break, spaces and period.
  std::wstring reason(text, length);
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' ||
                             reason.back() == L' ' || reason.back() == L'.')) {
    reason.pop_back();
  }
  return Narrow(reason);
}

std::string Narrow(const std::wstring& utf16) {
  const int length = static_cast<int>(utf16.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

std::string WindowsPath(const std::string& path) {
  // Wine's Z: drive maps the host root, so only absolute host paths (those starting with '/') are
  // rewritten.
  if (path.empty() || path[0] != '/') return path;
  std::string converted = "Z:" + path;
  std::replace(converted.begin(), converted.end(), '/', '\\');
  return converted;
}

std::string ReadBytes(const std::string& path) {
  // A file that cannot be opened reads as "", the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << "could not write " << path;
}

bool PathExists(const std::string& path) {
  // Folders count as existing too.
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  // The error_code overload makes a missing folder yield no names instead of throwing.
  std::error_code error;
  // From UTF-16: the narrow form of a path would go through the C library's locale, not UTF-8.
  for (const auto& entry : std::filesystem::directory_iterator(Wide(folder), error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

ScratchDir::ScratchDir() {
  const auto* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name()
                                     : std::string("outside-a-test");
  // Parameterized test names contain '/', which would otherwise create nested folders.
  std::replace(name.begin(), name.end(), '/', '_');
  // Under the system's folder for temporary files, not the build folder: how deep the checkout
  // is must not change what the tests see (a box shortens wide paths; names near MAX_PATH).
  wchar_t temp[MAX_PATH + 1] = {};
  // GetTempPathW returns the length without the terminator, or a larger required size when the
  // buffer is too small; both that case and 0 fall back to the current folder.
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  const std::filesystem::path base = length > 0 && length <= MAX_PATH
                                         ? std::filesystem::path(std::wstring(temp, length))
                                         : std::filesystem::current_path();
  const auto path = base / "quorvel-tests" / name;
  std::error_code error;
  // Leftovers from an earlier run of the same test are removed first, so the folder always starts
  // empty.
  std::filesystem::remove_all(path, error);
  std::filesystem::create_directories(path, error);
  EXPECT_FALSE(error) << "could not create " << path.string() << ": " << error.message();
  m_path = path.string();
}

std::string Screenshot(const std::string& name) {
  const char* dir = std::getenv("QUORVEL_SHOT_DIR");
  if (dir == nullptr || *dir == '\0') return "";
  const std::string base = WindowsPath(dir) + "\\" + name;
  // Stale .done and .png files are deleted before the empty .request is written, so an answer to
  // an earlier request is never taken for this one.
  DeleteFileA((base + ".done").c_str());
  DeleteFileA((base + ".png").c_str());
  WriteBytes(base + ".request", "");
  if (!WaitFor([&] { return PathExists(base + ".done"); }, 20000)) {
    ADD_FAILURE() << "no screenshot taken for " << base << ".request";
    return "";
  }
  return base + ".png";
}

}  // namespace wintest
