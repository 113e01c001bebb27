#include "conversion/text/array_format.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUORVEL_HAVE_SSSE3_PATH 1
#endif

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

// GCC and Clang join a line ending in a backslash, blanks after it allowed, to the next one,
// before comments are removed, so a `//` comment ending that way swallows the following line.
// With trigraphs on (ISO C before C23), "??/" is such a backslash too.
bool EndsInSplice(const char* begin, const char* end) {
  return end > begin && (end[-1] == '\\' ||
                         (end - begin >= 3 && end[-1] == '/' && end[-2] == '?' && end[-3] == '?'));
}

// The printable column may not end in a splice either: such a final character is shown as a
// space, as unprintable bytes are, until none is left. The values themselves are untouched.
void UnspliceColumn(char* begin, char* end) {
  for (;;) {
    while (end > begin && end[-1] == ' ') --end;
    if (!EndsInSplice(begin, end)) return;
    end[-1] = ' ';
  }
}

// Writes `count` values as "0xHH, " pieces; stores whole table rows (see kHexOverrun).
char* AppendHexScalar(const uint8_t* data, size_t count, char* out) {
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(out, kHex.rows[data[i]].data(), 8);
    out += 6;
  }
  return out;
}

char* AppendPrintableScalar(const uint8_t* data, size_t count, char* out) {
  for (size_t i = 0; i < count; ++i) out[i] = kPrintable.chars[data[i]];
  return out + count;
}

#ifdef QUORVEL_HAVE_SSSE3_PATH

// 16 values become 96 bytes: six 16-byte stores, each a shuffle of the interleaved digit pairs
// with the "0x" ", " skeleton laid over it: far fewer stores than the table loop.
struct HexShuffle {
  alignas(16) int8_t masks[6][16]{};
  alignas(16) int8_t skeleton[6][16]{};
  constexpr HexShuffle() {
    for (int position = 0; position < 96; ++position) {
      const int vector = position / 16, lane = position % 16;
      const int value = position / 6, offset = position % 6;
      const int pair = 2 * (value % 8);
      masks[vector][lane] = offset == 2   ? static_cast<int8_t>(pair)
                            : offset == 3 ? static_cast<int8_t>(pair + 1)
                                          : static_cast<int8_t>(-128);
      constexpr char kSkeleton[] = {'0', 'x', 0, 0, ',', ' '};
      skeleton[vector][lane] = static_cast<int8_t>(kSkeleton[offset]);
    }
  }
};
constexpr HexShuffle kShuffle;

__attribute__((target("ssse3"))) char* AppendHexSsse3(const uint8_t* data, size_t count,
                                                      char* out) {
  const __m128i digits =
      _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F');
  const __m128i nibble = _mm_set1_epi8(0x0F);
  for (; count >= 16; count -= 16, data += 16, out += 96) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    const __m128i high = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble));
    const __m128i low = _mm_shuffle_epi8(digits, _mm_and_si128(bytes, nibble));
    const __m128i pairs[2] = {_mm_unpacklo_epi8(high, low), _mm_unpackhi_epi8(high, low)};
    for (int vector = 0; vector < 6; ++vector) {
      const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(kShuffle.masks[vector]));
      const __m128i skeleton =
          _mm_load_si128(reinterpret_cast<const __m128i*>(kShuffle.skeleton[vector]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * vector),
                       _mm_or_si128(_mm_shuffle_epi8(pairs[vector / 3], mask), skeleton));
    }
  }
  return AppendHexScalar(data, count, out);
}

__attribute__((target("ssse3"))) char* AppendPrintableSsse3(const uint8_t* data, size_t count,
                                                            char* out) {
  // As signed bytes, 0x20..0x7E are exactly those above 31 and below 127.
  const __m128i above = _mm_set1_epi8(31), below = _mm_set1_epi8(127), space = _mm_set1_epi8(' ');
  for (; count >= 16; count -= 16, data += 16, out += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    const __m128i printable =
        _mm_and_si128(_mm_cmpgt_epi8(bytes, above), _mm_cmplt_epi8(bytes, below));
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out),
        _mm_or_si128(_mm_and_si128(printable, bytes), _mm_andnot_si128(printable, space)));
  }
  return AppendPrintableScalar(data, count, out);
}

// The column rarely ends in a splice, and whether its tail is blank is a coin toss for random
// data: finding its last non-blank character without a branch per character keeps the check off
// the hot path's costs. Columns shorter than one vector take the plain loop.
__attribute__((target("ssse3"))) void UnspliceColumnSsse3(char* begin, char* end) {
  if (end - begin >= 16) {
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
    const unsigned blank =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(tail, _mm_set1_epi8(' '))));
    const unsigned kept = ~blank & 0xFFFFu;
    if (kept != 0) {
      const char last = end[-16 + (31 - __builtin_clz(kept))];
      if (last != '\\' && last != '/') return;
    }
  }
  UnspliceColumn(begin, end);
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

#endif  // QUORVEL_HAVE_SSSE3_PATH

template <char* (*AppendHex)(const uint8_t*, size_t, char*),
          char* (*AppendPrintable)(const uint8_t*, size_t, char*), void (*Unsplice)(char*, char*)>
char* FormatLinesWith(const uint8_t* data, size_t size, size_t bytesPerLine, bool addComments,
                      char* out) {
  const uint8_t* const end = data + size;
  while (data < end) {
    const size_t left = static_cast<size_t>(end - data);
    const size_t count = left < bytesPerLine ? left : bytesPerLine;
    *out++ = '\t';
    out = AppendHex(data, count, out);
    if (addComments) {
      out = Append(out, "\t//\t");
      char* const column = out;
      out = AppendPrintable(data, count, out);
      Unsplice(column, out);
      *out++ = ' ';
    }
    out = Append(out, kLineEnd);
    data += count;
  }
  return out;
}

}  // namespace

// The path comment must end on its line: control characters (a line break is legal in a Linux
// file name) become '?', and so does a final backslash or the '/' of a final "??/".
void AppendPathComment(std::string& text, std::string_view path) {
  const size_t start = text.size();
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    text += (byte < 0x20 && byte != '\t') || byte == 0x7F ? '?' : c;
  }
  size_t end = text.size();
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  if (EndsInSplice(text.data() + start, text.data() + end)) text[end - 1] = '?';
}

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
#ifdef QUORVEL_HAVE_SSSE3_PATH
  if (HasSsse3()) {
    return FormatLinesWith<AppendHexSsse3, AppendPrintableSsse3, UnspliceColumnSsse3>(
        data, size, bytesPerLine, addComments, out);
  }
#endif
  return FormatLinesWith<AppendHexScalar, AppendPrintableScalar, UnspliceColumn>(
      data, size, bytesPerLine, addComments, out);
}

}  // namespace array_format
