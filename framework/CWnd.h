// A window: its handle, one-line forwarders to the Win32 calls the program makes on it, and the
// message dispatch of its class. Once a CWnd is attached to a window (SubclassWindow), every
// message of that window passes through the CWnd's message map first; Default() hands the
// current message on to the window's own procedure.
#pragma once

#include <windows.h>

#include <string>

#include "framework/CCmdTarget.h"

class CDataExchange;

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd() = default;
  ~CWnd() override;

  HWND m_hWnd = nullptr;  // null while no window is attached

  HWND GetSafeHwnd() const { return m_hWnd; }

  // Attaches this object to an existing window and routes the window's messages through it
  // (comctl32 subclassing, this object in the reference data). False if already attached.
  bool SubclassWindow(HWND hWnd);
  // Detaches from the window and removes the routing; returns the window.
  HWND UnsubclassWindow();

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
  }
  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }

  // The control's whole text as UTF-16, whatever the ANSI code page can show.
  std::wstring GetDlgItemText(int id) const;
  void SetDlgItemText(int id, const char* text) { ::SetDlgItemTextA(m_hWnd, id, text); }
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
  }
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) {
    ::SetDlgItemInt(m_hWnd, id, value, isSigned);
  }
  void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
  UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }

  std::wstring GetWindowText() const;
  HICON SetIcon(HICON icon, BOOL bigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
  }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
  int MessageBox(const wchar_t* text, const wchar_t* caption, UINT type) {
    return ::MessageBoxW(m_hWnd, text, caption, type);
  }

  // Dialog data exchange: saveAndValidate true reads the controls, false fills them.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);

  // Hands the message being handled to the window's own procedure and returns its result.
  LRESULT Default();

  void OnPaint() { Default(); }

 private:
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  // Runs the handler that the message map binds to the message; false when there is none.
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  static LRESULT CALLBACK SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR subclassId, DWORD_PTR refData);

  Message m_currentMsg{};  // the message now being dispatched, for Default()
};
