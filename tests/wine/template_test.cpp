// The dialog as built, read back from the live window: every control in tab order with its id,
// class, text, styles and place in dialog units, and the window's own caption, styles and size.
#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace {

using Template = DialogTest;

enum class Kind { DefaultButton, Button, CheckBox, List, Label, Edit };

struct Control {
  int id;
  Kind kind;
  const char* text;  // null: the address of a releases page
  int x, y, cx, cy;
  DWORD styles;  // beyond WS_CHILD | WS_VISIBLE and the kind's own
  DWORD exStyles;
};

constexpr DWORD kBorder = WS_BORDER;  // or WS_EX_CLIENTEDGE: see ExpectStyles
constexpr DWORD kListStyles = kBorder | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
constexpr DWORD kEditStyles = kBorder | WS_TABSTOP | ES_AUTOHSCROLL;

// Five labels are wider than first drawn up (their text did not fit in Tahoma), each into the
// free space to its right; positions and heights, and every other control, are as drawn up.
const Control kControls[] = {
    {IDOK, Kind::DefaultButton, "Convert", 79, 85, 50, 14, WS_TABSTOP, 0},
    {IDCANCEL, Kind::Button, "Close", 152, 172, 50, 14, WS_TABSTOP, 0},
    {IDC_FILE_LIST, Kind::List, "", 7, 22, 195, 58, kListStyles, WS_EX_ACCEPTFILES},
    {-1, Kind::Label, "Binary Files: (Drop files to here)", 7, 10, 115 /* 102 */, 8, WS_GROUP, 0},
    {IDC_OUTPUT_NAME, Kind::Edit, "hex.cpp", 66, 110, 136, 14, kEditStyles, 0},
    {-1, Kind::Label, "Hexa File Name:", 7, 113, 58 /* 53 */, 8, WS_GROUP, 0},
    {IDC_REMOVE_ALL, Kind::Button, "Remove All", 152, 85, 50, 14, WS_TABSTOP, 0},
    {-1, Kind::Label, "Newline at:", 23, 132, 42 /* 37 */, 8, WS_GROUP, 0},
    {IDC_BYTES_PER_LINE, Kind::Edit, "16", 66, 129, 46, 14, kEditStyles, 0},
    {-1, Kind::Label, "byte(s)", 115, 132, 24, 8, WS_GROUP, 0},
    {IDC_ADD_COMMENT, Kind::CheckBox, "Add comment", 66, 148, 59, 10, WS_TABSTOP, 0},
    {-1, Kind::Label, "Check latest version from here:", 7, 167, 115 /* 102 */, 8, WS_GROUP, 0},
    {-1, Kind::Label, nullptr, 7, 178, 140 /* 106 */, 8, WS_GROUP, 0},
};

const char* ClassOf(Kind kind) {
  switch (kind) {
    case Kind::DefaultButton:
    case Kind::Button:
    case Kind::CheckBox:
      return "Button";
    case Kind::List:
      return "ListBox";
    case Kind::Label:
      return "Static";
    case Kind::Edit:
      return "Edit";
  }
  return "";
}

// The class name without the version prefix that activation contexts may add ("6.0.x!Button").
std::string BaseClassName(HWND window) {
  const std::string name = wintest::ClassName(window);
  const auto bang = name.rfind('!');
  return bang == std::string::npos ? name : name.substr(bang + 1);
}

// A dialog-unit rectangle in this dialog's pixels, as the dialog manager placed the controls:
// each of x, y, cx and cy converted on its own.
RECT ToPixels(HWND dialog, int x, int y, int cx, int cy) {
  RECT rect{x, y, cx, cy};
  MapDialogRect(dialog, &rect);
  return rect;  // left, top, width, height
}

void ExpectStyles(HWND window, const Control& c) {
  const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_POPUP), WS_CHILD | WS_VISIBLE);
  EXPECT_EQ(style & WS_DISABLED, 0u);
  // Edit and list controls may trade WS_BORDER for a sunken client edge: both draw the border.
  const DWORD wanted = c.styles & ~kBorder;
  EXPECT_EQ(style & wanted, wanted) << std::hex << "style " << style;
  if (c.styles & kBorder) {
    EXPECT_TRUE((style & WS_BORDER) || (exStyle & WS_EX_CLIENTEDGE)) << "no border";
  }
  EXPECT_EQ(exStyle & c.exStyles, c.exStyles) << std::hex << "extended style " << exStyle;
  if (!(c.styles & WS_TABSTOP)) {
    EXPECT_EQ(style & WS_TABSTOP, 0u);
  }
  if (!(c.exStyles & WS_EX_ACCEPTFILES)) {
    EXPECT_EQ(exStyle & WS_EX_ACCEPTFILES, 0u);
  }

  switch (c.kind) {
    case Kind::DefaultButton:
      EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
      break;
    case Kind::Button:
      EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
      break;
    case Kind::CheckBox:
      EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_AUTOCHECKBOX));
      break;
    case Kind::List:
      EXPECT_EQ(style & (LBS_SORT | LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_OWNERDRAWFIXED |
                         LBS_OWNERDRAWVARIABLE),
                0u)
          << "unsorted, single selection, drawn by the list";
      break;
    case Kind::Label:
      EXPECT_EQ(style & SS_TYPEMASK, static_cast<DWORD>(SS_LEFT));
      EXPECT_EQ(style & SS_NOTIFY, 0u) << "plain text, not a link";
      break;
    case Kind::Edit:
      EXPECT_EQ(style & (ES_NUMBER | ES_MULTILINE | ES_READONLY | ES_PASSWORD | ES_CENTER |
                         ES_RIGHT | ES_UPPERCASE | ES_LOWERCASE),
                0u)
          << "any text may be typed";
      break;
  }
}

TEST_F(Template, WindowCaptionStylesFontAndSize) {
  DialogDriver::Run([&](DialogDriver& d) {
    HWND dialog = d.Dialog();
    EXPECT_EQ(wintest::WindowText(dialog), "QUORVEL Converter");
    const auto style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE));
    const DWORD wanted =
        WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS;
    EXPECT_EQ(style & wanted, wanted) << std::hex << style;
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_CHILD), 0u)
        << std::hex << style;
    EXPECT_TRUE(exStyle & WS_EX_APPWINDOW) << std::hex << exStyle;
    EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME) << std::hex << exStyle;
    EXPECT_EQ(GetParent(dialog), nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);

    // "MS Shell Dlg", 8 points, which Wine's fonts give as Tahoma with base units of 6 x 13.
    auto font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA logFont{};
    GetObjectA(font, sizeof logFont, &logFont);
    EXPECT_EQ(std::string(logFont.lfFaceName).rfind("MS Shell Dlg", 0), 0u) << logFont.lfFaceName;
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(logFont.lfHeight, -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72));
    HFONT tahoma = CreateFontA(logFont.lfHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    auto widthIn = [&](HFONT f) {
      HGDIOBJ previous = SelectObject(screen, f);
      SIZE size{};
      GetTextExtentPoint32A(screen, "Binary Files: (Drop files to here)", 34, &size);
      SelectObject(screen, previous);
      return size.cx;
    };
    EXPECT_EQ(widthIn(font), widthIn(tahoma)) << "the dialog's font measures as Tahoma";
    HGDIOBJ previous = SelectObject(screen, tahoma);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(screen, LF_FACESIZE, face);
    SelectObject(screen, previous);
    EXPECT_STREQ(face, "Tahoma") << "Wine's fonts are installed in the prefix";
    DeleteObject(tahoma);
    ReleaseDC(nullptr, screen);
    const RECT units = ToPixels(dialog, 0, 0, 4, 8);
    EXPECT_EQ(units.right, 6);
    EXPECT_EQ(units.bottom, 13);

    // 209 x 193 units of client area at the template's origin.
    const RECT size = ToPixels(dialog, 0, 0, 209, 193);
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
  });
}

TEST_F(Template, ControlsInTabOrder) {
  DialogDriver::Run([&](DialogDriver& d) {
    HWND dialog = d.Dialog();
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      children.push_back(child);
    }
    ASSERT_EQ(children.size(), std::size(kControls));

    for (size_t i = 0; i < children.size(); ++i) {
      const Control& c = kControls[i];
      HWND window = children[i];
      SCOPED_TRACE("control " + std::to_string(i + 1) + " (id " + std::to_string(c.id) + ")");
      // A template may store -1 in 16 bits.
      const int id = GetDlgCtrlID(window);
      EXPECT_EQ(id == 0xFFFF ? -1 : id, c.id);
      EXPECT_STRCASEEQ(BaseClassName(window).c_str(), ClassOf(c.kind));
      const std::string text = wintest::WindowText(window);
      if (c.text != nullptr) {
        EXPECT_EQ(text, c.text);
      } else {
        EXPECT_NE(text.find("/releases"), std::string::npos) << text;
      }
      ExpectStyles(window, c);

      RECT rect{};
      GetWindowRect(window, &rect);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
      const RECT expected = ToPixels(dialog, c.x, c.y, c.cx, c.cy);
      EXPECT_EQ(rect.left, expected.left);
      EXPECT_EQ(rect.top, expected.top);
      EXPECT_EQ(rect.right - rect.left, expected.right) << "width";
      EXPECT_EQ(rect.bottom - rect.top, expected.bottom) << "height";
    }

    // The tab order the dialog manager walks is the template's order of tab stops.
    std::vector<int> tabOrder;
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    for (HWND item = first; item != nullptr;) {
      tabOrder.push_back(GetDlgCtrlID(item));
      item = GetNextDlgTabItem(dialog, item, FALSE);
      if (item == first) break;
    }
    EXPECT_EQ(tabOrder, (std::vector<int>{IDOK, IDCANCEL, IDC_FILE_LIST, IDC_OUTPUT_NAME,
                                          IDC_REMOVE_ALL, IDC_BYTES_PER_LINE, IDC_ADD_COMMENT}));
  });
}

// The list's vertical scroll bar shows only once the entries overflow it (without
// LBS_DISABLENOSCROLL the list hides it, and with it the WS_VSCROLL bit, while empty).
TEST_F(Template, ListScrollsWhenFull) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back(m_in + "\\file" + std::to_string(i) + ".bin");
  DialogDriver::Run([&](DialogDriver& d) {
    d.Drop(names);
    const auto style = static_cast<DWORD>(GetWindowLongA(d.Item(IDC_FILE_LIST), GWL_STYLE));
    EXPECT_TRUE(style & WS_VSCROLL) << std::hex << style;
  });
}

// Every text fits its control in the dialog's font, so nothing shows cut.
TEST_F(Template, TextsFitTheirControls) {
  DialogDriver::Run([&](DialogDriver& d) {
    HWND dialog = d.Dialog();
    auto font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    HDC dc = GetDC(dialog);
    HGDIOBJ previous = SelectObject(dc, font);
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      const std::string text = wintest::WindowText(child);
      if (text.empty() || GetDlgCtrlID(child) == IDC_OUTPUT_NAME ||
          GetDlgCtrlID(child) == IDC_BYTES_PER_LINE) {
        continue;
      }
      SIZE extent{};
      GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
      RECT client{};
      GetClientRect(child, &client);
      const auto style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
      int room = client.right;
      if ((style & BS_TYPEMASK) == BS_AUTOCHECKBOX && BaseClassName(child) == "Button") {
        room -= GetSystemMetrics(SM_CXMENUCHECK) + 4;  // the box and the gap before the text
      }
      EXPECT_LE(extent.cx, room) << "\"" << text << "\" is cut";
      EXPECT_LE(extent.cy, client.bottom) << "\"" << text << "\" is cut";
    }
    SelectObject(dc, previous);
    ReleaseDC(dialog, dc);
  });
}

}  // namespace
