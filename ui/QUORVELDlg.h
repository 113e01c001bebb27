// The main window: the list of input files, the output name, bytes per line, the comment box,
// and the Convert, Remove All and Close buttons.
#pragma once

#include <windows.h>

#include "framework/CDataExchange.h"
#include "framework/CDialog.h"
#include "resources/resource.h"
#include "ui/DropListBox.h"

class CQUORVELDlg : public CDialog {
 public:
  enum { IDD = IDD_MAIN_DIALOG };

  CQUORVELDlg();
  ~CQUORVELDlg() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnConvertClicked();
  void OnCloseClicked();
  void OnRemoveAllClicked();

  HICON m_appIcon;
  CDropListBox m_fileList;

  DECLARE_MESSAGE_MAP()
};
