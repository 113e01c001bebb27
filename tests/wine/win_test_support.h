// Helpers for tests that run under Wine and look at real windows: waiting, reading controls
// (also across processes, where the system marshals the texts), scratch folders, screenshots.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace wintest {

// Polls until `done` holds or `timeoutMs` passes; returns whether it held.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 10000);

// WM_GETTEXT through SendMessageTimeout, so it reads controls of other threads and processes.
std::string WindowText(HWND window);
std::string ClassName(HWND window);
std::vector<std::string> ListEntries(HWND list);

// Visible top-level windows of a thread, or of a process.
std::vector<HWND> ThreadWindows(DWORD threadId);
std::vector<HWND> ProcessWindows(DWORD processId);

// A message box of the thread (a dialog-class window other than `except`), or null.
HWND FindMessageBox(DWORD threadId, HWND except);
// The texts of a message box's static controls, joined by newlines.
std::string MessageBoxText(HWND box);
// Presses the box's OK button (or its first button) without waiting for the box to close.
void DismissMessageBox(HWND box);

// UTF-8 text as UTF-16, and back.
std::wstring Wide(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);

// The system's own words for an error code, in UTF-8, without the final period or line break.
std::string SystemReason(DWORD code);

// The Windows form of a host path ("/tmp/x" -> "Z:\tmp\x"); other paths are returned as given.
std::string WindowsPath(const std::string& path);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder);

// A fresh folder for one test: quorvel-tests\SUITE.TEST under the system's folder for temporary
// files (in the build's own Wine prefix), emptied first. Kept afterwards to look at when a test
// fails.
class ScratchDir {
 public:
  ScratchDir();
  const std::string& Path() const { return m_path; }
  std::string Path(const std::string& name) const { return m_path + "\\" + name; }

 private:
  std::string m_path;
};

// Asks the emulator (wine-run.sh, QUORVEL_SHOT_DIR) for a screenshot of the display, saved as
// NAME.png in that folder; returns its Windows path, or "" when no screenshot service runs.
std::string Screenshot(const std::string& name);

}  // namespace wintest
