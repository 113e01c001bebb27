/*
 * Turns bytes into string-literal text. A compile-time table holds each byte value's escaped
 * spelling. LinesSize adds up the exact output length from the same table, so a caller can size
 * its buffer. FormatLines then writes each value with one fixed 4-byte copy and moves ahead only
 * by that value's length.
 */
#include "conversion/text/string_format.h"

#include <array>
#include <cstring>

namespace string_format {
namespace {

// One 4-byte row per byte value, and how many of its bytes count, so that a value is copied
// with a single fixed-size store.
struct EscapeTable {
  // Row bytes past the value's length stay 0; they are copied but later overwritten.
  std::array<std::array<char, 4>, 256> rows{};
  std::array<uint8_t, 256> lengths{};
  constexpr EscapeTable() {
    for (int value = 0; value < 256; ++value) {
      const char c = static_cast<char>(value);
      if (c == '"' || c == '\\' || c == '?') {
        rows[value] = {'\\', c, 0, 0};
        lengths[value] = 2;
      } else if (value >= 0x20 && value <= 0x7E) {
        rows[value] = {c, 0, 0, 0};
        lengths[value] = 1;
      } else {
        // Three octal digits of the value: 10 (0x0A) gives 0, 1, 2, so "\012".
        rows[value] = {'\\', static_cast<char>('0' + (value >> 6)),
                       static_cast<char>('0' + ((value >> 3) & 7)),
                       static_cast<char>('0' + (value & 7))};
        lengths[value] = 4;
      }
    }
  }
};
constexpr EscapeTable kEscapes;

constexpr size_t kLineOverhead = 5;  // tab, two quotes, CR LF

}  // namespace

size_t LinesSize(const uint8_t* data, size_t size, size_t bytesPerLine) {
  // Lines times overhead: 20 bytes at 16 per line make 2 lines, 10 bytes; an empty input makes no
  // line.
  size_t total = (size + bytesPerLine - 1) / bytesPerLine * kLineOverhead;
  for (size_t i = 0; i < size; ++i) total += kEscapes.lengths[data[i]];
  return total;
}

char* FormatLines(const uint8_t* data, size_t size, size_t bytesPerLine, char* out) {
  const uint8_t* const end = data + size;
  while (data < end) {
    const size_t left = static_cast<size_t>(end - data);
    const uint8_t* const lineEnd = data + (left < bytesPerLine ? left : bytesPerLine);
    *out++ = '\t';
    *out++ = '"';
    for (; data < lineEnd; ++data) {
      // Always 4 bytes, so up to 3 bytes land past the kept ones; the next value or the closing
      // quote overwrites them, and after the last line they fall into the kOverrun spare.
      std::memcpy(out, kEscapes.rows[*data].data(), 4);
      out += kEscapes.lengths[*data];
    }
    // The closing quote and CR LF are copied as 3 bytes, leaving nothing past the end.
    std::memcpy(out, "\"\r\n", 3);
    out += 3;
  }
  return out;
}

}  // namespace string_format
