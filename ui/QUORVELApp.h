// The application: registers the common controls and runs the main window as a modal dialog.
#pragma once

#include "framework/CWinAppEx.h"

class CQUORVELApp : public CWinAppEx {
 public:
  CQUORVELApp();
  ~CQUORVELApp() override;

  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};
