// Numbers of the program's resources and of the main dialog's controls.
#pragma once

#define IDD_MAIN_DIALOG 102
#define IDI_APP_ICON 128

#define IDC_FILE_LIST 1000
#define IDC_OUTPUT_NAME 1001
#define IDC_REMOVE_ALL 1002
#define IDC_BYTES_PER_LINE 1003
#define IDC_ADD_COMMENT 1004

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
