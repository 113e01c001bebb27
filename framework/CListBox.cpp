/*
 * Reads a list box entry's text as UTF-16.
 */
#include "framework/CListBox.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

std::wstring CListBox::GetText(int index) const {
  const int length = GetTextLen(index);
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied = ::SendMessageW(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(text.data()));
  // A negative LB_ERR leaves the string empty; otherwise the copied count trims off the extra
  // terminator slot.
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}
