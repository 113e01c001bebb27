#include <gtest/gtest.h>

#include "conversion/conversion.h"

namespace {

struct IdentifierCase {
  std::string path;
  std::string expected;
};

TEST(MakeIdentifier, FollowsTheNamingRules) {
  const IdentifierCase cases[] = {
      {"C:\\data\\logo.bmp", "logo_bmp"},
      {"D:/x\\y/3d-model (new).obj", "_d_model__new__obj"},  // last separator of either kind
      {"_a9.b", "_a9_b"},
      {"already_Valid9", "already_Valid9"},
      {"C:\\", ""},  // a drive root
      {"dir/", ""},
      {"", ""},
      {"plain", "plain"},
      {"9", "_"},  // a digit may not lead
      {"a9", "a9"},
      {"/usr/share/a.b.c", "a_b_c"},
      {"\xC3\xA9t\xC3\xA9.png", "__t___png"},  // each byte of a multi-byte character
      {"x\x81\x40y", "x__y"},                  // a double-byte code page character
      {"tab\there", "tab_here"},
      {"a\\b/c\\d", "d"},
      {"$@`~", "____"},
      {std::string("nul\0x", 5), "nul_x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeIdentifier(c.path), c.expected) << "path: " << c.path;
  }
}

TEST(MakeIdentifier, KeepsTheBaseNameLength) {
  const std::string base(300, '-');
  EXPECT_EQ(MakeIdentifier("/deep/" + base), std::string(300, '_'));
}

TEST(MakeIdentifier, SameBaseNameInOtherFoldersGivesSameName) {
  EXPECT_EQ(MakeIdentifier("C:\\one\\icon.png"), "icon_png");
  EXPECT_EQ(MakeIdentifier("/two/icon.png"), "icon_png");
}

TEST(ClampBytesPerLine, KeepsValuesInRange) {
  const std::pair<int32_t, int32_t> cases[] = {
      {INT32_MIN, 1}, {-3, 1}, {0, 1}, {1, 1}, {16, 16}, {800, 800}, {801, 800}, {INT32_MAX, 800},
  };
  for (const auto& [given, expected] : cases) {
    EXPECT_EQ(ClampBytesPerLine(given), expected) << given;
  }
}

}  // namespace
