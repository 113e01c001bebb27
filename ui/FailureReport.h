// The one message box after a Convert that did not do everything: the output that could not be
// written (or was not, as nothing could be read) and why, the entries left out and why, the
// folders, and names that make the output fail to compile.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

struct ConvertFailures {
  struct LeftOut {
    std::wstring path;  // as the list shows it
    std::wstring reason;
  };
  bool outputFailed = false;
  bool nothingRead = false;  // not one entry could be read: the output was not written
  std::wstring outputPath;   // in full, as the system resolves it
  std::wstring reason;
  std::vector<LeftOut> leftOut;       // entries that are not in the output, and why
  std::vector<std::wstring> folders;  // folders, which are never converted
  // The entries written and their array names, for names that make the output fail to compile.
  std::vector<std::wstring> written;
  std::vector<std::string> names;

  bool Failed() const { return outputFailed || nothingRead; }
};

// `path` cut in the middle with an ellipsis so that it measures at most `maxWidth` pixels in the
// font selected into `dc`. The start stays and so does the file name; a file name too wide to
// keep whole keeps its end.
std::wstring FitPath(HDC dc, std::wstring_view path, int maxWidth);

// The report's text, every path fitted to half the width of `owner`'s screen in the message box
// font, so that the box stays on that screen; empty when there is nothing to report.
std::wstring ReportText(const ConvertFailures& failures, HWND owner);
