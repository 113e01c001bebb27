#include "cli/shown_names.h"

#include <cstdint>

namespace {

// The length of the character at `text[at]` when it is one to show as it is: printable ASCII, or
// a well-formed UTF-8 sequence that is not a C1 control (U+0080..U+009F, which terminals obey
// as ESC sequences). 0 for a byte to escape.
size_t PlainLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are no UTF-8.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return code >= 0x80 && code <= 0x9F ? 0 : length;
}

bool NeedsEscapes(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = PlainLength(text, at);
    if (length == 0) return true;
    at += length;
  }
  return false;
}

// The run of bytes to escape starting at `at`, as $'...' spells them; `at` moves past it.
std::string EscapedRun(std::string_view text, size_t& at) {
  std::string run = "$'";
  for (; at < text.size() && PlainLength(text, at) == 0; ++at) {
    const auto byte = static_cast<uint8_t>(text[at]);
    switch (byte) {
      case '\a':
        run += "\\a";
        break;
      case '\b':
        run += "\\b";
        break;
      case '\t':
        run += "\\t";
        break;
      case '\n':
        run += "\\n";
        break;
      case '\v':
        run += "\\v";
        break;
      case '\f':
        run += "\\f";
        break;
      case '\r':
        run += "\\r";
        break;
      default:
        run += '\\';
        run += static_cast<char>('0' + (byte >> 6));
        run += static_cast<char>('0' + ((byte >> 3) & 7));
        run += static_cast<char>('0' + (byte & 7));
    }
  }
  return run + "'";
}

}  // namespace

std::string EscapedInQuotes(std::string_view text) {
  if (!NeedsEscapes(text)) return std::string(text);
  std::string shown;
  for (size_t at = 0; at < text.size();) {
    if (const size_t length = PlainLength(text, at); length != 0) {
      shown.append(text, at, length);
      at += length;
    } else {
      shown += "'" + EscapedRun(text, at) + "'";
    }
  }
  return shown;
}

std::string Shown(std::string_view name) {
  return NeedsEscapes(name) ? "'" + EscapedInQuotes(name) + "'" : std::string(name);
}
