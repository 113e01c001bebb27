#include "framework/CDialog.h"

#include <exception>

#include "framework/CWinApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parentWnd)
    : m_nIDTemplate(templateId), m_pParentWnd(parentWnd) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
  HWND parent = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
  // A Unicode window, so that its controls hold any text, not only what the ANSI code page shows.
  return ::DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), parent,
                           &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The dialog procedure only starts the object: at WM_INITDIALOG it takes `this` from
// DialogBoxParam's parameter and subclasses the dialog window with it, so that every later
// message reaches the message map before the dialog manager (which then finds this procedure
// returning FALSE: default processing).
INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  CDialog* dialog = reinterpret_cast<CDialog*>(lParam);
  try {
    if (!dialog->SubclassWindow(hWnd)) {
      ::EndDialog(hWnd, -1);
      return FALSE;
    }
    return dialog->OnInitDialog();
  } catch (const std::exception& e) {
    ::MessageBoxA(hWnd, e.what(), nullptr, MB_OK | MB_ICONERROR);
  } catch (...) {
    ::MessageBoxA(hWnd, "Unexpected error.", nullptr, MB_OK | MB_ICONERROR);
  }
  ::EndDialog(hWnd, -1);
  return FALSE;
}
