// The application: the one object of a class derived from CWinApp that the program defines
// globally (`theApp`). Its construction makes it the current application; the entry point
// (WinMain.cpp) then runs its InitInstance.
#pragma once

#include <windows.h>

#include <string>

#include "framework/CWinThread.h"

// The standard Help command.
constexpr UINT ID_HELP = 0xE146;  // 57670

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  CWinApp();
  ~CWinApp() override;

  BOOL InitInstance() override;

  // Names the per-user settings location. Only the name is kept: nothing is stored there.
  void SetRegistryKey(const char* company) { m_registryKey = company; }
  const std::string& GetRegistryKey() const { return m_registryKey; }

  // The stock help handler. The program ships no help file, so there is nothing to open.
  void OnHelp();

  HINSTANCE m_hInstance;  // the program's module

 private:
  std::string m_registryKey;
};

// The current application object; null in a program that defines none (e.g. a test).
CWinApp* AfxGetApp();
// The program's module, also when there is no application object.
HINSTANCE AfxGetInstanceHandle();
// Where resources (templates, icons) are loaded from: the program's module.
HINSTANCE AfxGetResourceHandle();
