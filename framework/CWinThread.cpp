/*
 * Default thread lifecycle: InitInstance declines, and Run pumps messages and then calls
 * ExitInstance.
 */
#include "framework/CWinThread.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::Run() {
  MSG msg;
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  ExitInstance();
  // WM_QUIT carries the exit code in wParam.
  return static_cast<int>(msg.wParam);
}

int CWinThread::ExitInstance() { return 0; }
