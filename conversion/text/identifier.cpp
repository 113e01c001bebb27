#include <algorithm>

#include "conversion/conversion.h"

namespace {

// Byte-wise "C" locale classes: bytes of multi-byte characters are neither letters nor digits.
bool IsIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

// `path`'s last component (after the last '/' or '\') appended to `name`, every byte that a C
// identifier cannot hold at its place turned into '_'.
std::string AppendBaseName(std::string name, std::string_view path) {
  const size_t separator = path.find_last_of("/\\");
  for (const char c : separator == std::string_view::npos ? path : path.substr(separator + 1)) {
    const bool allowed = name.empty() ? IsIdentifierStart(c) : IsIdentifierChar(c);
    name += allowed ? c : '_';
  }
  return name;
}

}  // namespace

std::string MakeIdentifier(std::string_view path) { return AppendBaseName({}, path); }

std::string ArrayName(std::string_view path, std::string_view prefix) {
  if (path == "-") return std::string(prefix) + "stdin";
  return AppendBaseName(std::string(prefix), path);
}

bool IsIdentifier(std::string_view text) {
  return !text.empty() && IsIdentifierStart(text[0]) &&
         std::all_of(text.begin(), text.end(), IsIdentifierChar);
}
