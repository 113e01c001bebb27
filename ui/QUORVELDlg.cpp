#include "ui/QUORVELDlg.h"

#include <string>
#include <utility>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/files/file_io.h"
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

namespace {

// The longest path that the wide file calls take (with the \\?\ prefix), in UTF-16 units.
constexpr WPARAM kLongestPath = 32767;

// The output name as the system resolves it (a relative one against the current folder), so that
// a report says which folder was meant.
std::wstring FullPath(const std::wstring& name) {
  const DWORD size = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (size == 0) return name;
  std::wstring full(size, L'\0');
  full.resize(::GetFullPathNameW(name.c_str(), size, full.data(), nullptr));
  return full.empty() ? name : full;
}

}  // namespace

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
  // Names are taken whole, as long as the system's wide file calls take them: a name cut short
  // would be another file.
  SendDlgItemMessage(IDC_OUTPUT_NAME, EM_LIMITTEXT, kLongestPath);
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
// fields stay as they are. One box then reports whatever did not go as asked: the output not
// written and why, entries left out and why (names the system cannot be given are never swapped
// for a file of a similar name), folders, and names that make the output fail to compile.
void CQUORVELDlg::OnConvertClicked() {
  const int count = m_fileList.GetCount();
  if (count <= 0) return;

  ConvertFailures failures;
  ConversionSettings settings;
  const std::wstring outputName = GetDlgItemText(IDC_OUTPUT_NAME);
  failures.outputPath = FullPath(outputName);
  // Signed, without a success flag: the number the text starts with; text that does not start
  // with one, or a value beyond 32 bits, reads as 0 (clamped to 1).
  settings.bytesPerLine = static_cast<int32_t>(GetDlgItemInt(IDC_BYTES_PER_LINE, nullptr, TRUE));
  settings.addComments = IsDlgButtonChecked(IDC_ADD_COMMENT) == BST_CHECKED;

  std::vector<std::string> inputs;
  std::vector<std::wstring> entries;  // as listed, for each of `inputs`
  inputs.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::wstring entry = m_fileList.GetText(i);
    std::string name;
    if (ToFileName(entry, name)) {
      inputs.push_back(std::move(name));
      entries.push_back(std::move(entry));
    } else {
      failures.leftOut.push_back({std::move(entry), L"The system cannot be given this name."});
    }
  }

  if (!ToFileName(outputName, settings.outputPath)) {
    failures.outputFailed = true;
    failures.reason = L"The system cannot be given this name.";
  } else {
    ConversionResult result;
    {
      CWaitCursor wait;  // the window does not respond until the job is done
      result = ConvertFiles(settings, inputs);
    }
    failures.outputFailed = result.status == ConversionResult::Status::OutputFailed;
    // Every entry left out before the core saw one is the same as none readable.
    failures.nothingRead = result.status == ConversionResult::Status::NothingRead ||
                           result.status == ConversionResult::Status::NothingToDo;
    failures.reason = FromAnsi(result.outputError);
    std::vector<bool> skipped(inputs.size(), false);
    for (const EntryProblem& problem : result.problems) {
      const std::wstring& entry = entries[problem.index];
      const DWORD attributes = ::GetFileAttributesW(file_io::SystemPath(problem.path).c_str());
      if (problem.kind == EntryProblem::Kind::Skipped) skipped[problem.index] = true;
      if (problem.kind == EntryProblem::Kind::Skipped && attributes != INVALID_FILE_ATTRIBUTES &&
          (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        failures.folders.push_back(entry);
      } else if (problem.kind == EntryProblem::Kind::Skipped) {
        failures.leftOut.push_back({entry, FromAnsi(problem.reason)});
      } else {
        failures.leftOut.push_back(
            {entry, FromAnsi(problem.reason) + L" (cut short: the output holds what was read)"});
      }
    }
    if (result.status == ConversionResult::Status::Written) {
      for (size_t i = 0; i < inputs.size(); ++i) {
        if (skipped[i]) continue;
        failures.written.push_back(entries[i]);
        failures.names.push_back(ArrayName(inputs[i]));
      }
    }
  }
  const std::wstring report = ReportText(failures, m_hWnd);
  if (!report.empty()) {
    MessageBox(report.c_str(), GetWindowText().c_str(),
               MB_OK | (failures.Failed() ? MB_ICONERROR : MB_ICONWARNING));
  }
}

void CQUORVELDlg::OnCloseClicked() { OnCancel(); }

void CQUORVELDlg::OnRemoveAllClicked() { m_fileList.ResetContent(); }
