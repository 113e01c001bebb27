// The message box that reports what a Convert could not do: the output that could not be written
// and why, and the entries left out because the system cannot be given their names.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

struct ConvertFailures {
  bool outputFailed = false;
  std::wstring outputPath;  // as the field holds it
  std::wstring reason;
  std::vector<std::wstring> leftOut;

  bool Any() const { return outputFailed || !leftOut.empty(); }
};

// `path` cut in the middle with an ellipsis so that it measures at most `maxWidth` pixels in the
// font selected into `dc`. The start stays and so does the file name; a file name too wide to
// keep whole keeps its end.
std::wstring FitPath(HDC dc, std::wstring_view path, int maxWidth);

// The report's text, every path fitted to half the width of `owner`'s screen in the message box
// font, so that the box stays on that screen.
std::wstring ReportText(const ConvertFailures& failures, HWND owner);
