// Dialog data exchange: the context handed to DoDataExchange, and DDX_Control.
#pragma once

#include <windows.h>

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate)
      : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd) {}

  // The handle of the dialog's control `id`; throws std::runtime_error when there is none.
  HWND PrepareCtrl(int id) const;

  BOOL m_bSaveAndValidate;  // true: controls to members; false: members to controls
  CWnd* m_pDlgWnd;
};

// Attaches `control` to the dialog's control `id` and subclasses it, so that the control's
// messages pass through the object's message map first. Only the first exchange attaches.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
