#include "ui/FailureReport.h"

#include <algorithm>

#include "conversion/conversion.h"
#include "ui/FileNames.h"

namespace {

constexpr wchar_t kEllipsis[] = L"\x2026";
// Beyond this many lines a section of the report only counts the rest, so that the box stays
// within the screen's height too.
constexpr size_t kMaxListed = 10;

int Width(HDC dc, std::wstring_view text) {
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

bool InsidePair(std::wstring_view text, size_t at) {
  return at > 0 && at < text.size() && IS_HIGH_SURROGATE(text[at - 1]) &&
         IS_LOW_SURROGATE(text[at]);
}

// The most characters from the start of `text` that fit `width`, never half a surrogate pair.
size_t FittingHead(HDC dc, std::wstring_view text, int width) {
  size_t low = 0, high = text.size();
  while (low < high) {
    const size_t mid = (low + high + 1) / 2;
    if (Width(dc, text.substr(0, mid)) <= width) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return InsidePair(text, low) ? low - 1 : low;
}

// Where the shortest end of `text` that holds as much as fits `width` begins.
size_t FittingTail(HDC dc, std::wstring_view text, int width) {
  size_t low = 0, high = text.size();
  while (low < high) {
    const size_t mid = (low + high) / 2;
    if (Width(dc, text.substr(mid)) <= width) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return InsidePair(text, low) ? low + 1 : low;
}

std::wstring Joined(std::wstring_view path, size_t headEnd, size_t tailStart) {
  return std::wstring(path.substr(0, headEnd)) + kEllipsis + std::wstring(path.substr(tailStart));
}

class CMessageFontDC {
 public:
  CMessageFontDC() : m_dc(::GetDC(nullptr)) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
      m_font = ::CreateFontIndirectW(&metrics.lfMessageFont);
    }
    if (m_font != nullptr) m_previous = ::SelectObject(m_dc, m_font);
  }
  ~CMessageFontDC() {
    if (m_previous != nullptr) ::SelectObject(m_dc, m_previous);
    if (m_font != nullptr) ::DeleteObject(m_font);
    ::ReleaseDC(nullptr, m_dc);
  }
  CMessageFontDC(const CMessageFontDC&) = delete;
  CMessageFontDC& operator=(const CMessageFontDC&) = delete;

  HDC Get() const { return m_dc; }

 private:
  HDC m_dc;
  HFONT m_font = nullptr;
  HGDIOBJ m_previous = nullptr;
};

int ScreenWidth(HWND owner) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &info)) {
    return info.rcWork.right - info.rcWork.left;
  }
  return ::GetSystemMetrics(SM_CXSCREEN);
}

}  // namespace

std::wstring FitPath(HDC dc, std::wstring_view path, int maxWidth) {
  if (Width(dc, path) <= maxWidth) return std::wstring(path);
  const int room = std::max(0, maxWidth - Width(dc, kEllipsis));
  // The file name with the separator before it, so that the end reads as a file name.
  const size_t separator = path.find_last_of(L"\\/");
  const size_t nameStart = separator == std::wstring_view::npos ? 0 : separator;
  const int nameWidth = Width(dc, path.substr(nameStart));
  size_t headEnd = 0, tailStart = 0;
  // A whole file name may take up to two thirds; the start keeps the rest.
  if (nameStart > 0 && nameWidth <= room * 2 / 3) {
    tailStart = nameStart;
    headEnd = FittingHead(dc, path.substr(0, nameStart), room - nameWidth);
  } else {
    headEnd = FittingHead(dc, path, room / 2);
    tailStart = std::max(headEnd, FittingTail(dc, path, room - Width(dc, path.substr(0, headEnd))));
  }
  std::wstring fitted = Joined(path, headEnd, tailStart);
  // Widths of parts need not add up exactly (overhangs): shorten the start until the whole fits.
  while (headEnd > 0 && Width(dc, fitted) > maxWidth) {
    headEnd -= InsidePair(path, headEnd - 1) ? 2 : 1;
    fitted = Joined(path, headEnd, tailStart);
  }
  return fitted;
}

std::wstring ReportText(const ConvertFailures& failures, HWND owner) {
  CMessageFontDC dc;
  const int maxWidth = ScreenWidth(owner) / 2;
  const auto fit = [&](std::wstring_view path) { return FitPath(dc.Get(), path, maxWidth); };
  std::wstring text;
  const auto section = [&](const wchar_t* heading) {
    if (!text.empty()) text += L"\n\n";
    text += heading;
  };
  // Beyond kMaxListed lines a section only counts the rest.
  const auto more = [&](size_t total) {
    if (total > kMaxListed) text += L"\nand " + std::to_wstring(total - kMaxListed) + L" more";
  };
  if (failures.outputFailed) {
    section(L"Could not write the output file:\n");
    text += fit(failures.outputPath) + L"\n\n" + failures.reason;
  } else if (failures.nothingRead) {
    section(
        L"Nothing was written, as not one entry could be read. The output file is untouched:\n");
    text += fit(failures.outputPath);
  }
  if (!failures.leftOut.empty()) {
    section(L"Left out:");
    for (size_t i = 0; i < std::min(failures.leftOut.size(), kMaxListed); ++i) {
      text += L"\n" + fit(failures.leftOut[i].path) + L"\n    " + failures.leftOut[i].reason;
    }
    more(failures.leftOut.size());
  }
  if (!failures.folders.empty()) {
    section(L"Folders are not converted (drop the files in them):");
    for (size_t i = 0; i < std::min(failures.folders.size(), kMaxListed); ++i) {
      text += L"\n" + fit(failures.folders[i]);
    }
    more(failures.folders.size());
  }
  // The names' own check, over the paths as shown in the box, so that long ones fit too.
  std::vector<std::string> shown;
  for (const std::wstring& path : failures.written) {
    std::string narrow;
    shown.push_back(ToFileName(fit(path), narrow) || ToFileName(path, narrow) ? narrow : "?");
  }
  const std::vector<std::string> problems = NameProblems(shown, failures.names, false);
  if (!problems.empty()) {
    section(L"The output may not compile; rename these files:");
    for (size_t i = 0; i < std::min(problems.size(), kMaxListed); ++i) {
      text += L"\n" + FromAnsi(problems[i]);
    }
    more(problems.size());
  }
  return text;
}
