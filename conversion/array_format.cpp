#include "conversion/array_format.h"

#include <array>
#include <cstring>

namespace array_format {
namespace {

// One 8-byte row per byte value, "0xHH, " plus two spare bytes, so that a value is copied with a
// single fixed-size store; one formatted write per value made the old writer as slow as xxd -i.
struct HexTable {
  std::array<std::array<char, 8>, 256> rows{};
  constexpr HexTable() {
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (int value = 0; value < 256; ++value) {
      rows[value] = {'0', 'x', kDigits[value >> 4], kDigits[value & 15], ',', ' ', ' ', ' '};
    }
  }
};
constexpr HexTable kHex;

// The comment column shows 0x20..0x7E as themselves and every other byte as a space.
struct PrintableTable {
  std::array<char, 256> chars{};
  constexpr PrintableTable() {
    for (int value = 0; value < 256; ++value) {
      chars[value] = value >= 0x20 && value <= 0x7E ? static_cast<char>(value) : ' ';
    }
  }
};
constexpr PrintableTable kPrintable;

char* Append(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// A path in the header comment must not end the comment's line early: control characters
// (a line break is legal in a Linux file name) become '?', and a trailing backslash or "??/"
// (which would splice the next line into the comment) is kept apart by a space.
void AppendPathComment(std::string& header, std::string_view path) {
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    header += (byte < 0x20 && byte != '\t') || byte == 0x7F ? '?' : c;
  }
  const bool splices = (!path.empty() && path.back() == '\\') ||
                       (path.size() >= 3 && path.substr(path.size() - 3) == "?\?/");
  if (splices) header += ' ';
}

}  // namespace

std::string Header(std::string_view identifier, std::string_view path, bool addComments) {
  std::string header = "const char ";
  header.reserve(32 + identifier.size() + path.size());
  header += identifier;
  header += "[] = { ";
  if (addComments) {
    header += "\t\t//\t";
    AppendPathComment(header, path);
  }
  header += kLineEnd;
  return header;
}

char* FormatLines(const uint8_t* data, size_t size, size_t bytesPerLine, bool addComments,
                  char* out) {
  const uint8_t* const end = data + size;
  while (data < end) {
    const size_t count = static_cast<size_t>(end - data) < bytesPerLine
                             ? static_cast<size_t>(end - data)
                             : bytesPerLine;
    *out++ = '\t';
    for (size_t i = 0; i < count; ++i) {
      std::memcpy(out, kHex.rows[data[i]].data(), 8);
      out += 6;
    }
    if (addComments) {
      out = Append(out, "\t//\t");
      for (size_t i = 0; i < count; ++i) out[i] = kPrintable.chars[data[i]];
      out += count;
      *out++ = ' ';
    }
    out = Append(out, kLineEnd);
    data += count;
  }
  return out;
}

}  // namespace array_format
