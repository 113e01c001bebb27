// A list box control: one-line forwarders to its messages. Texts travel as UTF-16, so that an
// entry holds any name, whatever the ANSI code page can show.
#pragma once

#include <windows.h>

#include <string>

#include "framework/CWnd.h"

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  CListBox() = default;

  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  int AddString(const wchar_t* text) {
    return static_cast<int>(
        ::SendMessageW(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  }
  int GetTextLen(int index) const {
    return static_cast<int>(::SendMessageW(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
  }
  // The entry's text; empty when there is no such entry.
  std::wstring GetText(int index) const;
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
};
