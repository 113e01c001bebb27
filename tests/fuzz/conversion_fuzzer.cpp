// Feeds arbitrary paths to MakeIdentifier and ArrayName and arbitrary bytes and settings to both
// formatters, and checks what the output format promises rather than exact text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/text/array_format.h"
#include "conversion/text/string_format.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

bool IsIdentifierChar(char c, bool first) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         (!first && c >= '0' && c <= '9');
}

void CheckIdentifier(std::string_view path) {
  const std::string identifier = MakeIdentifier(path);
  const size_t separator = path.find_last_of("/\\");
  const size_t baseLength =
      separator == std::string_view::npos ? path.size() : path.size() - separator - 1;
  Check(identifier.size() == baseLength, "identifier as long as the base name");
  for (size_t i = 0; i < identifier.size(); ++i) {
    Check(IsIdentifierChar(identifier[i], i == 0), "identifier characters");
  }
  Check(MakeIdentifier(identifier) == identifier, "a valid identifier is kept");
  Check(path == "-" || ArrayName(path) == identifier, "derived names are identifiers");
  const std::string prefixed = ArrayName(path, "p");
  Check(prefixed.size() == baseLength + 1 || path == "-", "a prefix adds itself");
  Check(IsIdentifier(prefixed), "a prefixed name is an identifier");
}

// GCC and Clang join a line whose last character but blanks is a backslash (or "??/" with
// trigraphs) to the next, even inside a // comment.
bool EndsInSplice(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return (!line.empty() && line.back() == '\\') ||
         (line.size() >= 3 && line.substr(line.size() - 3) == "?\?/");
}

void CheckHeader(std::string_view path, bool comments) {
  const std::string header = array_format::Header(MakeIdentifier(path), path, comments);
  const size_t lineEnd = header.find_first_of("\r\n");
  Check(lineEnd == header.size() - 2 && header.compare(lineEnd, 2, "\r\n") == 0,
        "header is one line");
  Check(!EndsInSplice(std::string_view(header).substr(0, lineEnd)),
        "header does not splice the next line");
}

void CheckLines(const uint8_t* data, size_t size, int32_t requested, bool comments) {
  const size_t n = static_cast<size_t>(ClampBytesPerLine(requested));
  std::vector<char> buffer(array_format::MaxLinesSize(size, n, comments));
  const char* const end = array_format::FormatLines(data, size, n, comments, buffer.data());
  Check(static_cast<size_t>(end - buffer.data()) + array_format::kHexOverrun == buffer.size(),
        "size known in advance");

  static const char kDigits[] = "0123456789ABCDEF";
  const char* p = buffer.data();
  size_t consumed = 0;
  while (consumed < size) {
    const size_t count = size - consumed < n ? size - consumed : n;
    Check(*p++ == '\t', "line starts with a tab");
    for (size_t i = 0; i < count; ++i) {
      const uint8_t byte = data[consumed + i];
      const char piece[] = {'0', 'x', kDigits[byte >> 4], kDigits[byte & 15], ',', ' '};
      Check(std::memcmp(p, piece, 6) == 0, "value written as 0xHH, ");
      p += 6;
    }
    if (comments) {
      Check(std::memcmp(p, "\t//\t", 4) == 0, "comment column opens");
      p += 4;
      // The view shows each byte, except that characters which would end the line in a splice
      // are blanked; those can only be in the column's tail, after its last kept character.
      const std::string_view column(p, count);
      size_t lastKept = 0;
      for (size_t i = 0; i < count; ++i) {
        const uint8_t byte = data[consumed + i];
        const char shown = byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : ' ';
        if (column[i] == shown) {
          if (shown != ' ') lastKept = i + 1;
        } else {
          Check(column[i] == ' ' && (shown == '\\' || shown == '/'), "printable view");
        }
      }
      for (size_t i = 0; i < lastKept; ++i) {
        const uint8_t byte = data[consumed + i];
        Check(column[i] == (byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : ' '),
              "only the column's tail is blanked");
      }
      Check(!EndsInSplice(column), "comment column does not splice the next line");
      p += count;
      Check(*p++ == ' ', "comment column closes with a space");
    }
    Check(p[0] == '\r' && p[1] == '\n', "line ends in CR LF");
    p += 2;
    consumed += count;
  }
  Check(p == end, "nothing after the last line");
}

// Reads each line's literal back as a C compiler does (in ISO C modes, trigraphs included) and
// expects exactly the input's bytes.
void CheckStringLines(const uint8_t* data, size_t size, int32_t requested) {
  const size_t n = static_cast<size_t>(ClampBytesPerLine(requested));
  const size_t exact = string_format::LinesSize(data, size, n);
  Check(exact + string_format::kOverrun <= string_format::MaxLinesSize(size, n), "size bound");
  std::vector<char> buffer(exact + string_format::kOverrun);
  const char* const end = string_format::FormatLines(data, size, n, buffer.data());
  Check(static_cast<size_t>(end - buffer.data()) == exact, "size known in advance");

  const char* p = buffer.data();
  size_t consumed = 0;
  while (consumed < size) {
    const size_t count = size - consumed < n ? size - consumed : n;
    Check(p[0] == '\t' && p[1] == '"', "line opens a literal");
    p += 2;
    for (size_t i = 0; i < count; ++i) {
      uint8_t byte;
      if (*p != '\\') {
        Check(*p >= 0x20 && *p <= 0x7E && *p != '"' && *p != '?', "plain character");
        byte = static_cast<uint8_t>(*p++);
      } else if (p[1] >= '0' && p[1] <= '7') {
        Check(p[2] >= '0' && p[2] <= '7' && p[3] >= '0' && p[3] <= '7', "three octal digits");
        byte = static_cast<uint8_t>((p[1] - '0') << 6 | (p[2] - '0') << 3 | (p[3] - '0'));
        p += 4;
      } else {
        Check(p[1] == '"' || p[1] == '\\' || p[1] == '?', "simple escape");
        byte = static_cast<uint8_t>(p[1]);
        p += 2;
      }
      Check(byte == data[consumed + i], "the literal holds the input's byte");
    }
    Check(std::memcmp(p, "\"\r\n", 3) == 0, "line closes the literal");
    p += 3;
    consumed += count;
  }
  Check(p == end, "nothing after the last line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const bool comments = data[0] & 1;
  // Spans the clamp on both sides: -32768..32767.
  const auto requested = static_cast<int32_t>(static_cast<int16_t>(data[1] | data[2] << 8));
  data += 3;
  size -= 3;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckIdentifier(text);
  CheckHeader(text, comments);
  CheckLines(data, size, requested, comments);
  CheckStringLines(data, size, requested);
  return 0;
}
