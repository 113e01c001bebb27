#include "ui/QUORVELDlg.h"

#include <string>
#include <utility>
#include <vector>

#include "conversion/conversion.h"
#include "framework/CPaintDC.h"
#include "framework/CWaitCursor.h"
#include "framework/CWinApp.h"
#include "ui/FailureReport.h"
#include "ui/FileNames.h"

BEGIN_MESSAGE_MAP(CQUORVELDlg, CDialog)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDOK, &CQUORVELDlg::OnConvertClicked)
ON_BN_CLICKED(IDCANCEL, &CQUORVELDlg::OnCloseClicked)
ON_BN_CLICKED(IDC_REMOVE_ALL, &CQUORVELDlg::OnRemoveAllClicked)
END_MESSAGE_MAP()

CQUORVELDlg::CQUORVELDlg()
    : CDialog(IDD, nullptr),
      m_appIcon(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_APP_ICON))) {}

CQUORVELDlg::~CQUORVELDlg() = default;

void CQUORVELDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FILE_LIST, m_fileList);
}

BOOL CQUORVELDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  SetIcon(m_appIcon, TRUE);
  SetIcon(m_appIcon, FALSE);

  SetDlgItemText(IDC_OUTPUT_NAME, "hex.cpp");
  // The longest path the system's narrow file calls take (the program is not long-path aware).
  SendDlgItemMessage(IDC_OUTPUT_NAME, EM_LIMITTEXT, MAX_PATH - 1);
  SetDlgItemInt(IDC_BYTES_PER_LINE, 16, TRUE);
  CheckDlgButton(IDC_ADD_COMMENT, BST_CHECKED);

  return TRUE;  // the dialog manager gives the focus to the first tab stop, Convert
}

// Drawn only while minimised; otherwise the dialog paints itself.
void CQUORVELDlg::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

  const int iconWidth = ::GetSystemMetrics(SM_CXICON);
  const int iconHeight = ::GetSystemMetrics(SM_CYICON);
  RECT rect;
  GetClientRect(&rect);
  const int x = (rect.right - rect.left - iconWidth + 1) / 2;
  const int y = (rect.bottom - rect.top - iconHeight + 1) / 2;
  dc.DrawIcon(x, y, m_appIcon);
}

// The picture shown while the minimised window is dragged.
HCURSOR CQUORVELDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_appIcon); }

// Converts the listed files, top first, with the fields' settings. The window, the list and the
// fields stay as they are. Reported: a failure to write the output, and entries left out because
// the system cannot be given their names (never swapped for a file of a similar name).
void CQUORVELDlg::OnConvertClicked() {
  const int count = m_fileList.GetCount();
  if (count <= 0) return;

  ConvertFailures failures;
  ConversionSettings settings;
  failures.outputPath = GetDlgItemText(IDC_OUTPUT_NAME);
  // Signed, without a success flag: the number the text starts with; text that does not start
  // with one, or a value beyond 32 bits, reads as 0 (clamped to 1).
  settings.bytesPerLine = static_cast<int32_t>(GetDlgItemInt(IDC_BYTES_PER_LINE, nullptr, TRUE));
  settings.addComments = IsDlgButtonChecked(IDC_ADD_COMMENT) == BST_CHECKED;

  std::vector<std::string> inputs;
  inputs.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::wstring entry = m_fileList.GetText(i);
    std::string name;
    if (ToFileName(entry, name)) {
      inputs.push_back(std::move(name));
    } else {
      failures.leftOut.push_back(entry);
    }
  }

  if (!ToFileName(failures.outputPath, settings.outputPath)) {
    failures.outputFailed = true;
    failures.reason = L"The system cannot be given this name.";
  } else {
    ConversionResult result;
    {
      CWaitCursor wait;  // the window does not respond until the job is done
      result = ConvertFiles(settings, inputs);
    }
    if (result.status == ConversionResult::Status::OutputFailed) {
      failures.outputFailed = true;
      failures.reason = FromAnsi(result.outputError);
    }
  }
  if (failures.Any()) {
    MessageBox(ReportText(failures, m_hWnd).c_str(), GetWindowText().c_str(),
               MB_OK | (failures.outputFailed ? MB_ICONERROR : MB_ICONWARNING));
  }
}

void CQUORVELDlg::OnCloseClicked() { OnCancel(); }

void CQUORVELDlg::OnRemoveAllClicked() { m_fileList.ResetContent(); }
