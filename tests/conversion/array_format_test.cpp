#include "conversion/text/array_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Lines(const std::string& bytes, size_t bytesPerLine, bool addComments) {
  std::vector<char> buffer(array_format::MaxLinesSize(bytes.size(), bytesPerLine, addComments));
  char* end = array_format::FormatLines(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size(), bytesPerLine, addComments, buffer.data());
  return std::string(buffer.data(), end);
}

TEST(Header, WithAndWithoutComments) {
  EXPECT_EQ(array_format::Header("ab_bin", "C:\\data\\ab.bin", true),
            "const char ab_bin[] = { \t\t//\tC:\\data\\ab.bin\r\n");
  EXPECT_EQ(array_format::Header("ab_bin", "C:\\data\\ab.bin", false),
            "const char ab_bin[] = { \r\n");
  EXPECT_EQ(array_format::Header("", "C:\\", false), "const char [] = { \r\n");
}

TEST(Header, PathCommentAlwaysEndsOnItsLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"/tmp/two\nlines.bin", "/tmp/two?lines.bin"},
      {"/tmp/cr\r.bin", "/tmp/cr?.bin"},
      {"/tmp/\x01\x1F\x7F.bin", "/tmp/???.bin"},
      {"/tmp/tab\t.bin", "/tmp/tab\t.bin"},  // a tab cannot end a line
      // A final backslash or "??/" would splice the next line into the comment, blanks or not.
      {"/tmp/tail\\", "/tmp/tail?"},
      {"/tmp/tail\\ \t ", "/tmp/tail? \t "},
      {"C:\\", "C:?"},
      {"/tmp/tail\\\\", "/tmp/tail\\?"},
      {"/tmp/trigraph?\?/", "/tmp/trigraph?\??"},
      {"/tmp/trigraph?\?/ ", "/tmp/trigraph?\?? "},
      {"/tmp/\\middle/x", "/tmp/\\middle/x"},
      {"/tmp/?/", "/tmp/?/"},
      {"/tmp/\xC3\xA9.bin", "/tmp/\xC3\xA9.bin"},  // other bytes are left to the code page
  };
  for (const auto& [path, shown] : cases) {
    EXPECT_EQ(array_format::Header("x", path, true),
              "const char x[] = { \t\t//\t" + shown + "\r\n");
  }
}

TEST(FormatLines, WorkedExample) {
  EXPECT_EQ(Lines("AB\n", 2, true),
            "\t0x41, 0x42, \t//\tAB \r\n"
            "\t0x0A, \t//\t  \r\n");
  EXPECT_EQ(Lines("AB\n", 2, false), "\t0x41, 0x42, \r\n\t0x0A, \r\n");
  EXPECT_EQ(Lines("", 16, true), "");
}

// A printable column ending in a backslash (or "??/"), spaces after it allowed, would splice the
// next line into its comment: that final character is shown as a space, until none is left.
TEST(FormatLines, CommentColumnNeverEndsInSplice) {
  const std::pair<std::string, std::string> cases[] = {
      {"AB\\", "AB "},
      {"A\\\\", "A  "},
      {"x?\?/", "x?? "},
      {"?\?/\\", "??  "},
      {"\\\x01\xFF", "   "},  // unprintable bytes are blanks too
      {"\\ \\ ", "    "},
      {"a\\b", "a\\b"},  // only the end of the column matters
      {"?/", "?/"},
      {"//", "//"},
      // Columns of a vector and more, where the last non-blank is found sixteen at a time.
      {"0123456789abcdef\\", "0123456789abcdef "},
      {"0123456789abcde?\?/", "0123456789abcde?? "},
      {"0123456789abcdef/", "0123456789abcdef/"},
      {"x\\" + std::string(16, '\x01'), "x" + std::string(17, ' ')},
      {"x\\" + std::string(15, '\x01'), "x" + std::string(16, ' ')},
  };
  for (const auto& [bytes, shown] : cases) {
    std::string values;
    for (const char c : bytes) {
      char piece[8];
      std::snprintf(piece, sizeof piece, "0x%02X, ", static_cast<unsigned char>(c));
      values += piece;
    }
    EXPECT_EQ(Lines(bytes, bytes.size(), true), "\t" + values + "\t//\t" + shown + " \r\n")
        << bytes;
    EXPECT_EQ(Lines(bytes, bytes.size(), false), "\t" + values + "\r\n");
  }
  // Each line is judged on its own: the same bytes split over lines keep their other characters.
  EXPECT_EQ(Lines("a\\b\\", 2, true), "\t0x61, 0x5C, \t//\ta  \r\n\t0x62, 0x5C, \t//\tb  \r\n");
}

TEST(FormatLines, EveryByteValue) {
  std::string all;
  for (int value = 0; value < 256; ++value) all += static_cast<char>(value);
  const std::string text = Lines(all, 256, true);
  std::string expected = "\t";
  std::string printable;
  for (int value = 0; value < 256; ++value) {
    char piece[8];
    std::snprintf(piece, sizeof piece, "0x%02X, ", value);
    expected += piece;
    printable += value >= 0x20 && value <= 0x7E ? static_cast<char>(value) : ' ';
  }
  EXPECT_EQ(text, expected + "\t//\t" + printable + " \r\n");
}

TEST(FormatLines, OnlyTheLastLineIsShort) {
  struct Case {
    size_t size, bytesPerLine, lines, lastLineValues;
  };
  const Case cases[] = {
      {32, 16, 2, 16},  {33, 16, 3, 1}, {1, 800, 1, 1}, {800, 800, 1, 800},
      {801, 800, 2, 1}, {5, 1, 5, 1},   {17, 4, 5, 1},
  };
  for (const auto& c : cases) {
    for (const bool comments : {false, true}) {
      const std::string text = Lines(std::string(c.size, 'z'), c.bytesPerLine, comments);
      std::vector<std::string> lines;
      for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
      }
      ASSERT_EQ(lines.size(), c.lines) << c.size << "/" << c.bytesPerLine;
      for (size_t i = 0; i < lines.size(); ++i) {
        const size_t values = (lines[i].size() - (comments ? 5 : 0)) / (comments ? 7 : 6);
        EXPECT_EQ(values, i + 1 == lines.size() ? c.lastLineValues : c.bytesPerLine);
      }
    }
  }
}

TEST(FormatLines, SizeBoundHoldsAndIsTightForWholeLines) {
  for (const size_t bytesPerLine : {1, 2, 3, 16, 799, 800}) {
    for (const size_t size : {size_t{0}, size_t{1}, bytesPerLine, 3 * bytesPerLine + 1}) {
      for (const bool comments : {false, true}) {
        const size_t produced = Lines(std::string(size, '\xFF'), bytesPerLine, comments).size();
        const size_t bound = array_format::MaxLinesSize(size, bytesPerLine, comments);
        EXPECT_EQ(produced + array_format::kHexOverrun, bound);
      }
    }
  }
}

}  // namespace
