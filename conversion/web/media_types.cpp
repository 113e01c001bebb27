/*
 * Finds a file's Content-Type from the extension of its last path component, and parses mime.types
 * text into a table that this lookup searches before its built-in one. ReadMediaTypes stores each
 * extension lowered and without a leading dot, the same form MediaTypeOf compares against once it
 * has lowered the path's extension. Each table is scanned front to back and the first equal
 * extension wins. So an earlier line beats a later one, and the parsed table beats the built-in
 * one.
 */
#include "conversion/web/media_types.h"

#include <algorithm>

namespace web {
namespace {

// The types a web UI ships, as registered with IANA (RFC 9239 for JavaScript).
constexpr std::pair<std::string_view, std::string_view> kBuiltIn[] = {
    {"html", "text/html"},
    {"htm", "text/html"},
    {"css", "text/css"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"cjs", "text/javascript"},
    {"txt", "text/plain"},
    {"md", "text/markdown"},
    {"csv", "text/csv"},
    {"xml", "application/xml"},
    {"xhtml", "application/xhtml+xml"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"wasm", "application/wasm"},
    {"pdf", "application/pdf"},
    {"zip", "application/zip"},
    {"gz", "application/gzip"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"avif", "image/avif"},
    {"bmp", "image/bmp"},
    {"ico", "image/vnd.microsoft.icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"mp3", "audio/mpeg"},
    {"ogg", "audio/ogg"},
    {"wav", "audio/wav"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
};

// Folds only ASCII A to Z, so the result does not depend on the locale and bytes above 0x7F pass
// unchanged.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Tests "text/" on a lowered copy, so "Text/Plain" qualifies, while a type that already has a ';'
// parameter is kept as written: "text/css" becomes "text/css; charset=utf-8", and "image/png"
// stays as it is.
std::string WithCharset(std::string_view type) {
  std::string full(type);
  if (Lower(type).rfind("text/", 0) == 0 && type.find(';') == std::string_view::npos) {
    full += "; charset=utf-8";
  }
  return full;
}

// Needs a '/' that is neither first nor last, and only printable ASCII other than '"' and '\\':
// "text/", "/x" and anything with a space fail, while a second slash as in "a/b/c" is not checked
// here.
bool ValidType(std::string_view type) {
  const size_t slash = type.find('/');
  if (slash == 0 || slash == std::string_view::npos || slash + 1 == type.size()) return false;
  return std::all_of(type.begin(), type.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7F && c != '"' && c != '\\';
  });
}

}  // namespace

std::string MediaTypeOf(std::string_view path, const MediaTypes& first) {
  const size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // ".htaccess" is a name, not an extension.
  if (dot == std::string_view::npos || dot == 0) return "application/octet-stream";
  // Only what follows the last dot counts: "app.min.JS" gives "js", hence text/javascript.
  const std::string extension = Lower(name.substr(dot + 1));
  for (const auto& [known, type] : first) {
    if (known == extension) return WithCharset(type);
  }
  for (const auto& [known, type] : kBuiltIn) {
    if (known == extension) return WithCharset(type);
  }
  return "application/octet-stream";
}

bool ReadMediaTypes(std::string_view text, MediaTypes& types, std::string& error) {
  size_t number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> words;
    for (size_t at = 0; at < line.size();) {
      const size_t start = line.find_first_not_of(" \t\r", at);
      if (start == std::string_view::npos) break;
      // find_first_of gives npos for a line's last word, so min keeps stop within the line.
      const size_t stop = std::min(line.find_first_of(" \t\r", start), line.size());
      words.push_back(line.substr(start, stop - start));
      at = stop;
    }
    if (words.empty()) continue;
    if (!ValidType(words[0])) {
      error = "line " + std::to_string(number) + ": '" + std::string(words[0]) +
              "' is not a media type (type/subtype)";
      return false;
    }
    for (size_t i = 1; i < words.size(); ++i) {
      std::string extension = Lower(words[i]);
      if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
      // The "x/" prefix reuses ValidType's character rules, and the separate '/' test is needed
      // because "x/a/b" would pass them. A lone "." leaves "x/" and fails. A failure keeps entries
      // already appended from earlier words and lines.
      if (extension.find('/') != std::string::npos || !ValidType("x/" + extension)) {
        error = "line " + std::to_string(number) + ": '" + std::string(words[i]) +
                "' is not an extension";
        return false;
      }
      types.emplace_back(std::move(extension), std::string(words[0]));
    }
  }
  return true;
}

}  // namespace web
