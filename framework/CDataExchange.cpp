/*
 * Looks up dialog controls by id for data exchange and attaches wrapper objects to them, reporting
 * a missing or unattachable control by throwing std::runtime_error.
 */
#include "framework/CDataExchange.h"

#include <stdexcept>
#include <string>

#include "framework/CWnd.h"

HWND CDataExchange::PrepareCtrl(int id) const {
  HWND hWnd = m_pDlgWnd->GetDlgItem(id);
  if (hWnd == nullptr)
    throw std::runtime_error("The dialog has no control " + std::to_string(id) + ".");
  return hWnd;
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  if (control.m_hWnd != nullptr) return;
  if (!control.SubclassWindow(pDX->PrepareCtrl(id))) {
    throw std::runtime_error("Could not attach to control " + std::to_string(id) + ".");
  }
}
