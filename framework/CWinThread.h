// A user-interface thread: its main window and its start-up, message loop and shutdown.
#pragma once

#include <windows.h>

#include "framework/CCmdTarget.h"

class CWnd;

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread() = default;

  CWnd* m_pMainWnd = nullptr;  // cleared when that window is destroyed

  // Starts the thread's work; false means there is nothing left to run (no message loop).
  virtual BOOL InitInstance();
  // The message loop, until WM_QUIT; then ExitInstance.
  virtual int Run();
  // Last words before the thread ends; returns the exit code.
  virtual int ExitInstance();
};
