// Runs the program's main dialog in this process, modally on the main thread as the program does,
// while a test script drives it from a second thread the way a user's actions arrive: drops as
// posted WM_DROPFILES with real drop handles, keys as posted keyboard messages that go through the
// modal loop and the dialog manager, button clicks, text set into the fields.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class DialogDriver {
 public:
  using Script = std::function<void(DialogDriver&)>;

  // Shows the dialog (DoModal) and runs `script` against it; returns DoModal's result. A dialog
  // that the script leaves open is closed afterwards, with any message box dismissed.
  static INT_PTR Run(const Script& script);

  HWND Dialog() const { return m_dialog; }
  DWORD UiThread() const { return m_uiThread; }
  HWND Item(int id) const { return GetDlgItem(m_dialog, id); }

  std::string Text(int id) const;
  void SetText(int id, const std::string& text);
  void SetText(int id, const std::wstring& text);
  bool Checked(int id) const;
  std::vector<std::string> Entries() const;

  // BM_CLICK; returns once the button's command has been handled.
  void Click(int id);
  // Clicks a button whose command shows a message box: waits for the box, returns its text and
  // dismisses it; then waits for the command to end. "" if no box showed within `timeoutMs`.
  // With `boxRect`, the box's place on the screen is stored there.
  std::string ClickExpectingMessageBox(int id, RECT* boxRect = nullptr, DWORD timeoutMs = 10000);

  // Drops `names` on a window (by default the file list) as the shell does: a posted WM_DROPFILES
  // whose handle holds a DROPFILES header and the zero-terminated names, narrow (ANSI code page)
  // or, as Wine delivers a drop from a Linux file manager, wide (fWide). The receiver must release
  // the handle (DragFinish): checked.
  void Drop(const std::vector<std::string>& names, HWND target = nullptr);
  void DropWide(const std::vector<std::wstring>& names, HWND target = nullptr);

  // Moves the focus as the dialog manager does (WM_NEXTDLGCTL).
  void Focus(int id);
  HWND Focused() const;
  // Posts a key press (down and up) to the focused window, the way a key arrives in the modal
  // loop: the dialog manager routes it (Enter to the default button, Escape to Close). Returns
  // once it is handled, unless it `closes` the dialog (then see WaitClosed).
  void PressKey(WORD virtualKey, bool closes = false);
  // Posts one WM_CHAR per character to the focused window, as typing does.
  void Type(const std::string& text);

  // Waits until the dialog's thread has handled every message posted to it so far.
  bool Flush();
  // Waits until the dialog window is gone (the modal run ended).
  bool WaitClosed(DWORD timeoutMs = 10000) const;
  // Whether a message box of the dialog's thread is showing.
  bool MessageBoxShowing() const;

 private:
  DialogDriver() = default;
  void PostDrop(HGLOBAL drop, HWND target);

  HWND m_dialog = nullptr;
  HWND m_probe = nullptr;  // message-only window on the dialog's thread, for Flush
  HANDLE m_flushed = nullptr;
  DWORD m_uiThread = 0;
};
