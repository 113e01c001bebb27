#include "framework/CListBox.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

std::string CListBox::GetText(int index) const {
  const int length = GetTextLen(index);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const LRESULT copied =
      SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}
