#include "conversion/conversion.h"

namespace {

// Byte-wise "C" locale classes: bytes of multi-byte characters are neither letters nor digits.
bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string MakeIdentifier(std::string_view path) {
  const size_t separator = path.find_last_of("/\\");
  std::string identifier(separator == std::string_view::npos ? path : path.substr(separator + 1));
  for (size_t i = 0; i < identifier.size(); ++i) {
    const auto c = static_cast<unsigned char>(identifier[i]);
    const bool allowed = IsAsciiLetter(c) || c == '_' || (i > 0 && IsAsciiDigit(c));
    if (!allowed) identifier[i] = '_';
  }
  return identifier;
}
