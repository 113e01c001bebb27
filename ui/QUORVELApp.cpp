#include "ui/QUORVELApp.h"

#include <windows.h>
// after windows.h
#include <commctrl.h>

#include "ui/QUORVELDlg.h"

BEGIN_MESSAGE_MAP(CQUORVELApp, CWinAppEx)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CQUORVELApp::CQUORVELApp() = default;

CQUORVELApp::~CQUORVELApp() = default;

// Runs the whole program: returns once the main window has closed, and false, so that no
// message loop follows and the process ends.
BOOL CQUORVELApp::InitInstance() {
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_WIN95_CLASSES;
  ::InitCommonControlsEx(&controls);

  CWinAppEx::InitInstance();

  // Names the per-user settings location only; the program keeps no settings.
  SetRegistryKey("Local AppWizard-Generated Applications");

  CQUORVELDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();

  return FALSE;
}
