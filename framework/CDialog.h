// A modal dialog built from a dialog template in the program's resources.
#pragma once

#include <windows.h>

#include "framework/CWnd.h"

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  explicit CDialog(UINT templateId, CWnd* parentWnd = nullptr);
  ~CDialog() override;

  // Builds the window from the template and runs it until EndDialog; returns EndDialog's result,
  // or -1 when the window could not be made.
  INT_PTR DoModal();

  // On WM_INITDIALOG: runs the data exchange that fills the controls. True lets the dialog
  // manager give the focus to the first tab stop.
  virtual BOOL OnInitDialog();

 protected:
  virtual void OnOK();      // reads the controls back, then ends the dialog with IDOK
  virtual void OnCancel();  // ends the dialog with IDCANCEL
  void EndDialog(int result) { ::EndDialog(m_hWnd, result); }

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

  DECLARE_MESSAGE_MAP()

 private:
  static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};
