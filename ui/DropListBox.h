// The file list of the main window: a list box that appends every item dropped on it.
#pragma once

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include "framework/CListBox.h"

class CDropListBox : public CListBox {
  DECLARE_DYNAMIC(CDropListBox)

 public:
  CDropListBox() = default;
  ~CDropListBox() override;

 protected:
  // Appends each dropped item's full path, in the order the drop gives them: files, folders and
  // duplicates alike; then releases the drop handle, as the receiver of WM_DROPFILES must.
  void OnDropFiles(HDROP hDropInfo);

  DECLARE_MESSAGE_MAP()
};
