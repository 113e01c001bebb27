// The program's entry point: runs the application object that the program defines (`theApp`).
// A program with its own main() (a test) never pulls this file in from the library.
#include <windows.h>

#include <exception>

#include "framework/CWinApp.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return 1;
  app->m_hInstance = hInstance;
  try {
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
  } catch (const std::exception& e) {
    ::MessageBoxA(nullptr, e.what(), nullptr, MB_OK | MB_ICONERROR);
  } catch (...) {
    ::MessageBoxA(nullptr, "Unexpected error.", nullptr, MB_OK | MB_ICONERROR);
  }
  return 1;
}
