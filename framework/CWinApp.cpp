/*
 * Keeps the most recently constructed application in a file-local pointer that the Afx accessors
 * read.
 */
#include "framework/CWinApp.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
CWinApp* currentApp = nullptr;
}

CWinApp::CWinApp() : m_hInstance(::GetModuleHandleA(nullptr)) { currentApp = this; }

CWinApp::~CWinApp() {
  // Clears it only if no later application has replaced this one.
  if (currentApp == this) currentApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return currentApp; }

HINSTANCE AfxGetInstanceHandle() {
  return currentApp != nullptr ? currentApp->m_hInstance : ::GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }
