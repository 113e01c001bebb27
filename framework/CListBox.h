// A list box control: one-line forwarders to its messages.
#pragma once

#include <windows.h>

#include <string>

#include "framework/CWnd.h"

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  CListBox() = default;

  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  int AddString(const char* text) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  }
  int GetTextLen(int index) const {
    return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
  }
  // The entry's text; empty when there is no such entry.
  std::string GetText(int index) const;
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
};
