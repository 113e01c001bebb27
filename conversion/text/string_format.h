// The string form's data lines: each a tab, a string-literal piece and CR LF. Printable ASCII
// stands for itself except '"', '\\' and '?' (escaped, so that no "??x" trigraph forms); every
// other byte is a three-digit octal escape, which, unlike "\x", never takes in the next character.
#pragma once

#include <cstddef>
#include <cstdint>

namespace string_format {

// FormatLines stores 4 bytes per value and keeps 1 to 4: the buffer needs 3 spare bytes.
constexpr size_t kOverrun = 3;

// Exactly what FormatLines writes for `data`.
size_t LinesSize(const uint8_t* data, size_t size, size_t bytesPerLine);

// Upper bound of LinesSize for any `size` bytes.
constexpr size_t MaxLinesSize(size_t size, size_t bytesPerLine) {
  return size * 4 + (size + bytesPerLine - 1) / bytesPerLine * 5 + kOverrun;
}

// Writes ceil(size / bytesPerLine) lines; `out` needs LinesSize(...) + kOverrun bytes.
char* FormatLines(const uint8_t* data, size_t size, size_t bytesPerLine, char* out);

}  // namespace string_format
