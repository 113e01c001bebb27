#include "ui/DropListBox.h"

IMPLEMENT_DYNAMIC(CDropListBox, CListBox)

BEGIN_MESSAGE_MAP(CDropListBox, CListBox)
ON_WM_DROPFILES()
END_MESSAGE_MAP()

CDropListBox::~CDropListBox() = default;

void CDropListBox::OnDropFiles(HDROP hDropInfo) {
  const UINT count = ::DragQueryFileA(hDropInfo, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    char name[MAX_PATH];  // a longer name arrives cut to its first MAX_PATH - 1 characters
    ::DragQueryFileA(hDropInfo, i, name, MAX_PATH);
    AddString(name);
  }
  Default();
}
