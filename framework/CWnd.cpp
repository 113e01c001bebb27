/*
 * Routes a subclassed window's messages through its CWnd. SubclassProc records the message for
 * Default(), and OnWndMsg runs a map handler: commands go through OnCmdMsg, then to the
 * application for the main window. Unhandled messages go to the window's own procedure, and
 * handler exceptions become error boxes.
 */
#include "framework/CWnd.h"

#include <commctrl.h>

#include <exception>

#include "framework/CDataExchange.h"
#include "framework/CWinApp.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {

// The same id in the set and remove calls identifies this layer among other subclasses of the
// window.
constexpr UINT_PTR kSubclassId = 1;

// Nothing may be thrown through Windows' code: an exception escaping a handler ends here.
void ReportException(HWND hWnd, UINT message, const char* what) {
  if (message == WM_PAINT) ::ValidateRect(hWnd, nullptr);  // or WM_PAINT comes straight back
  ::MessageBoxA(hWnd, what, nullptr, MB_OK | MB_ICONERROR);
}

std::wstring TextOf(HWND hWnd) {
  if (hWnd == nullptr) return {};
  // Length plus one for the terminator that GetWindowTextW writes; the resize drops it using the
  // returned count, which is zero on failure.
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(hWnd)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(::GetWindowTextW(hWnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

CWnd::~CWnd() {
  // Removes the routing so that no later message reaches a destroyed object through the reference
  // data.
  UnsubclassWindow();
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

bool CWnd::SubclassWindow(HWND hWnd) {
  if (m_hWnd != nullptr || hWnd == nullptr) return false;
  if (!::SetWindowSubclass(hWnd, &CWnd::SubclassProc, kSubclassId,
                           reinterpret_cast<DWORD_PTR>(this))) {
    return false;
  }
  m_hWnd = hWnd;
  return true;
}

HWND CWnd::UnsubclassWindow() {
  HWND hWnd = m_hWnd;
  if (hWnd != nullptr) ::RemoveWindowSubclass(hWnd, &CWnd::SubclassProc, kSubclassId);
  m_hWnd = nullptr;
  return hWnd;
}

std::wstring CWnd::GetWindowText() const { return TextOf(m_hWnd); }

std::wstring CWnd::GetDlgItemText(int id) const { return TextOf(GetDlgItem(id)); }

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT CWnd::Default() {
  // Uses the saved message, so it is meaningful only while SubclassProc is dispatching a message
  // to a handler.
  return ::DefSubclassProc(m_hWnd, m_currentMsg.message, m_currentMsg.wParam, m_currentMsg.lParam);
}

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    // For example, a click on control 1002 arrives as wParam 0x000003EA: id 1002, code BN_CLICKED
    // (0).
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    bool handled = OnCmdMsg(id, code, wParam, lParam);
    // A command that the main window leaves alone goes on to the application (ID_HELP).
    CWinApp* app = AfxGetApp();
    if (!handled && app != nullptr && app->m_pMainWnd == this) {
      handled = app->OnCmdMsg(id, code, wParam, lParam);
    }
    if (handled) *result = 0;
    return handled;
  }
  // Non-command rows are written with code and id 0, so those are the keys searched.
  const MessageMapEntry* entry = FindMessageEntry(message, 0, 0);
  if (entry == nullptr) return false;
  *result = entry->handler(this, wParam, lParam);
  return true;
}

LRESULT CALLBACK CWnd::SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR refData) {
  CWnd* wnd = reinterpret_cast<CWnd*>(refData);
  if (message == WM_NCDESTROY) {
    // The window's last message: the object lets go of it and no longer stands for a window.
    wnd->UnsubclassWindow();
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == wnd) app->m_pMainWnd = nullptr;
    return ::DefSubclassProc(hWnd, message, wParam, lParam);
  }

  const Message outer = wnd->m_currentMsg;  // a handler may send messages to its own window
  wnd->m_currentMsg = {message, wParam, lParam};
  LRESULT result = 0;
  try {
    if (!wnd->OnWndMsg(message, wParam, lParam, &result)) {
      result = ::DefSubclassProc(hWnd, message, wParam, lParam);
    }
  } catch (const std::exception& e) {
    // After an exception the result stays 0 and the default procedure is skipped.
    ReportException(hWnd, message, e.what());
  } catch (...) {
    ReportException(hWnd, message, "Unexpected error.");
  }
  // Restores the outer message, so that Default() in the outer handler passes on its own message.
  wnd->m_currentMsg = outer;
  return result;
}
