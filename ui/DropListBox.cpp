#include "ui/DropListBox.h"

#include <string>

IMPLEMENT_DYNAMIC(CDropListBox, CListBox)

BEGIN_MESSAGE_MAP(CDropListBox, CListBox)
ON_WM_DROPFILES()
END_MESSAGE_MAP()

CDropListBox::~CDropListBox() = default;

void CDropListBox::OnDropFiles(HDROP hDropInfo) {
  const UINT count = ::DragQueryFileW(hDropInfo, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // UTF-16 as the drop holds it (a narrow call would substitute what the ANSI code page
    // lacks), and whole: the length first, since names may exceed MAX_PATH.
    const UINT length = ::DragQueryFileW(hDropInfo, i, nullptr, 0);
    std::wstring name(static_cast<size_t>(length) + 1, L'\0');
    name.resize(::DragQueryFileW(hDropInfo, i, name.data(), length + 1));
    AddString(name.c_str());
  }
  Default();
  ::DragFinish(hDropInfo);
}
