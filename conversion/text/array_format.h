// The output format, piece by piece: headers, data lines and footers of one array block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace array_format {

constexpr std::string_view kLineEnd = "\r\n";  // on every platform, whatever the stream's mode
constexpr std::string_view kFooter = "}; \r\n\r\n";

// "const char NAME[] = { " and, with comments, two tabs, "//", a tab and the path, then CR LF.
std::string Header(std::string_view identifier, std::string_view path, bool addComments);

// Appends a path comment that always ends on its line (see Header).
void AppendPathComment(std::string& text, std::string_view path);

// FormatLines stores whole 8-byte table rows and keeps 6 of each: the buffer needs 2 spare bytes.
constexpr size_t kHexOverrun = 2;

// Upper bound of what FormatLines writes for `size` bytes: callers size their buffer with it.
constexpr size_t MaxLinesSize(size_t size, size_t bytesPerLine, bool addComments) {
  const size_t lines = (size + bytesPerLine - 1) / bytesPerLine;
  const size_t perByte = addComments ? 7 : 6;  // "0xHH, " and a printable column
  const size_t perLine = 1 + kLineEnd.size() + (addComments ? 5 : 0);  // tab, "\t//\t" ... " "
  return size * perByte + lines * perLine + kHexOverrun;
}

// Writes ceil(size / bytesPerLine) data lines for `data`, every one holding bytesPerLine values
// except a shorter last one. `out` must have room for MaxLinesSize(size, ...) bytes; returns the
// end of what was written.
char* FormatLines(const uint8_t* data, size_t size, size_t bytesPerLine, bool addComments,
                  char* out);

}  // namespace array_format
