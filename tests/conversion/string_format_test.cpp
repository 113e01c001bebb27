#include "conversion/text/string_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Lines(const std::string& bytes, size_t bytesPerLine) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  std::vector<char> buffer(string_format::LinesSize(data, bytes.size(), bytesPerLine) +
                           string_format::kOverrun);
  char* end = string_format::FormatLines(data, bytes.size(), bytesPerLine, buffer.data());
  EXPECT_EQ(static_cast<size_t>(end - buffer.data()) + string_format::kOverrun, buffer.size());
  return std::string(buffer.data(), end);
}

// Every spelling that could change the bytes: quotes and backslashes, trigraphs in ISO C modes,
// a numeric escape taking in the digit after it, raw line breaks.
TEST(StringFormat, EscapesKeepEveryByte) {
  const std::pair<std::string, std::string> cases[] = {
      {"AB c~", "AB c~"},
      {"\"\\", "\\\"\\\\"},
      {"?\?/?\?=?\?(", "\\?\\?/\\?\\?=\\?\\?("},
      {"\x01"
       "7a",
       "\\0017a"},  // octal escapes stop after three digits
      {std::string("\0"
                   "0",
                   2),
       "\\0000"},
      {"\x1F"
       "F",
       "\\037F"},  // "\x1F" "F" would have been one hex escape
      {"\r\n\t", "\\015\\012\\011"},
      {"\x7F\x80\xFF", "\\177\\200\\377"},
  };
  for (const auto& [bytes, shown] : cases) {
    EXPECT_EQ(Lines(bytes, 800), "\t\"" + shown + "\"\r\n") << shown;
  }
  EXPECT_EQ(Lines("", 16), "");
}

TEST(StringFormat, OneLinePerBytesPerLineAndExactSize) {
  std::string all;
  for (int value = 0; value < 256; ++value) all += static_cast<char>(value);
  for (const size_t bytesPerLine : {1, 3, 16, 256, 800}) {
    const std::string text = Lines(all, bytesPerLine);  // checks the size itself
    size_t lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
      ++lines;
    }
    EXPECT_EQ(lines, (256 + bytesPerLine - 1) / bytesPerLine);
    EXPECT_LE(text.size() + string_format::kOverrun,
              string_format::MaxLinesSize(256, bytesPerLine));
  }
}

}  // namespace
