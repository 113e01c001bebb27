// The patterns of --exclude and --include against paths, each row worked out from the rules:
// `*` and `?` stay within a name, `**` alone spans names, a pattern without '/' matches the last
// name at any depth, a trailing '/' matches folders only, and an exclusion of a folder takes
// everything beneath it.
#include "conversion/index/path_glob.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr path_glob::Syntax kPosix{false, false};
constexpr path_glob::Syntax kWindows{true, true};

struct MatchCase {
  const char* pattern;
  const char* path;
  bool matches;
  bool folder = false;
  path_glob::Syntax syntax = kPosix;
};

TEST(PathGlob, PatternsAgainstPaths) {
  const MatchCase cases[] = {
      // `*` is any run within a name, the empty one too, and never crosses '/'.
      {"*.map", "app.js.map", true},
      {"*.map", ".map", true},
      {"*.map", "app.js", false},
      {"a*c", "ac", true},
      {"a*c", "abbbc", true},
      {"a*c", "abcd", false},
      {"a/*.js", "a/x.js", true},
      {"a/*.js", "a/b/x.js", false},
      {"a*/x", "ab/x", true},
      {"*a*b*c", "xaxbxcxc", true},
      {"*a*b*c", "xaxbxcx", false},
      // `?` is one character: one letter however many bytes UTF-8 spends on it, never '/'.
      {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},
      {"?.txt", ".txt", false},
      {"?.txt", "\xC3\xA9.txt", true},
      {"a?b", "a/b", false},
      // A name alone is found at any depth, the whole name only.
      {".DS_Store", ".DS_Store", true},
      {".DS_Store", "img/sub/.DS_Store", true},
      {".DS_Store", "img/x.DS_Store", false},
      {"*.map", "js/vendor/app.js.map", true},
      // A '/' ties the pattern to the start of the path, one at the start as well.
      {"js/*.map", "js/a.map", true},
      {"js/*.map", "web/js/a.map", false},
      {"/a.map", "a.map", true},
      {"/a.map", "js/a.map", false},
      {"a//b", "a/b", true},
      // `**` as a whole name: zero or more names, at the start, in the middle, at the end.
      {"**/*.map", "a.map", true},
      {"**/*.map", "x/y/a.map", true},
      {"assets/**/*.png", "assets/a.png", true},
      {"assets/**/*.png", "assets/x/y/a.png", true},
      {"assets/**/*.png", "assets/x/y/a.jpg", false},
      {"assets/**/*.png", "web/assets/a.png", false},
      {"assets/**", "assets/x/y", true},
      {"assets/**", "assets", true},
      {"assets/**", "assetsx/y", false},
      {"a/**/b/**/c", "a/b/c", true},
      {"a/**/b/**/c", "a/x/b/y/z/c", true},
      {"a/**/b/**/c", "a/x/c", false},
      // Elsewhere `**` is `*`: within one name.
      {"a**.js", "ab.js", true},
      {"a**.js", "a/b.js", false},
      {"**.js", "x/y.js", true},  // a name alone: at any depth
      // Classes: listed, ranges, negated with '!' or '^', ']' first is a member.
      {"[abc].txt", "b.txt", true},
      {"[abc].txt", "d.txt", false},
      {"[a-c]x", "cx", true},
      {"[a-c]x", "dx", false},
      {"[!a-c]x", "dx", true},
      {"[!a-c]x", "ax", false},
      {"[^a]x", "bx", true},
      {"[]a]", "]", true},
      {"[!]]", "]", false},
      {"[a-]", "-", true},
      {"[\xC3\xA9\xC3\xA8]", "\xC3\xA8", true},
      {"[!\xC3\xA9]", "\xC3\xA9", false},
      {"[!\xC3\xA9]", "\xC3\xA8", true},
      {"*[!\xC3\xA9]", "\xC3\xA9", false},  // `*` never stops within a character
      {"[a-z]*", "A.txt", false},
      // '\' escapes the next character on POSIX systems.
      {"\\*.txt", "*.txt", true},
      {"\\*.txt", "a.txt", false},
      {"a\\?", "a?", true},
      {"a\\?", "ab", false},
      {"\\[a]", "[a]", true},
      {"[\\]]", "]", true},
      // A trailing '/' matches folders only.
      {"drafts/", "drafts", true, true},
      {"drafts/", "drafts", false, false},
      {"drafts/", "a/drafts", true, true},
      {"a/drafts/", "a/drafts", true, true},
      // Exact on POSIX systems; on Windows, ASCII letters in either case, and '\' separates.
      {"*.MAP", "x.map", false},
      {"*.MAP", "x.map", true, false, kWindows},
      {"[A-C].txt", "b.TXT", true, false, kWindows},
      {"[!a].txt", "A.txt", false, false, kWindows},
      {"\xC3\x89.txt", "\xC3\xA9.txt", false, false, kWindows},  // not beyond ASCII
      {"js\\*.map", "js/a.map", true, false, kWindows},
      {"js\\*.map", "x/js/a.map", false, false, kWindows},
      {"drafts\\", "drafts", true, true, kWindows},
  };
  for (const MatchCase& c : cases) {
    path_glob::Pattern pattern;
    std::string error;
    ASSERT_TRUE(pattern.Compile(c.pattern, c.syntax, error)) << c.pattern << ": " << error;
    EXPECT_EQ(pattern.Matches(c.path, c.folder), c.matches)
        << "'" << c.pattern << "' against '" << c.path << "'" << (c.folder ? " (folder)" : "");
  }
}

TEST(PathGlob, PatternsThatCannotMatchAreRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "the pattern is empty"},
      {"/", "the pattern names no file or folder, only '/'"},
      {"//", "the pattern names no file or folder, only '/'"},
      {"[a", "a '[' without its ']'"},
      {"a[", "a '[' without its ']'"},
      {"[]", "a '[' without its ']'"},
      {"[!]", "a '[' without its ']'"},
      {"[a\\]", "a '[' without its ']'"},
      {"[a/b]", "a class cannot hold '/', which no name holds"},
      {"[z-a]", "the range of a class runs backwards"},
      {"[[:alpha:]]",
       "named classes such as [:alpha:] are not known; list the characters ([a-zA-Z])"},
      {"a\\", "'\\' at the end escapes nothing"},
  };
  for (const auto& [text, expected] : cases) {
    path_glob::Pattern pattern;
    std::string error;
    EXPECT_FALSE(pattern.Compile(text, kPosix, error)) << text;
    EXPECT_EQ(error, expected) << text;
  }
}

struct FilterCase {
  std::vector<const char*> excludes;
  std::vector<const char*> includes;
  const char* path;
  bool kept;
};

// Which files a walk keeps, and that an excluded folder is not walked at all.
TEST(PathGlob, FilterKeepsAndLeavesOut) {
  const FilterCase cases[] = {
      {{}, {}, "a/b.map", true},
      // An exclusion takes a file by its path or by any folder above it.
      {{"*.map"}, {}, "a/b.map", false},
      {{"node_modules"}, {}, "node_modules/x/y.js", false},
      {{"node_modules"}, {}, "lib/node_modules/y.js", false},
      {{"node_modules"}, {}, "lib/node_modules.js", true},
      {{"drafts/"}, {}, "drafts/a.md", false},
      {{"drafts/"}, {}, "drafts", true},  // a file so named is no folder
      {{"docs/drafts"}, {}, "docs/drafts/a/b.md", false},
      {{"docs/drafts"}, {}, "x/docs/drafts/b.md", true},
      {{"a/**"}, {}, "a/b/c", false},
      // With inclusions, only what one matches, by its own path; an exclusion wins.
      {{}, {"*.html"}, "a/index.html", true},
      {{}, {"*.html"}, "a/app.js", false},
      {{}, {"*.html", "*.css"}, "main.css", true},
      {{}, {"css/"}, "css/main.css", false},
      {{"drafts"}, {"*.html"}, "drafts/a.html", false},
      {{"*.map"}, {"js/**"}, "js/app.js.map", false},
      {{"*.map"}, {"js/**"}, "js/app.js", true},
  };
  for (const FilterCase& c : cases) {
    path_glob::Filter filter;
    std::string error;
    for (const char* text : c.excludes) ASSERT_TRUE(filter.Exclude(text, kPosix, error)) << error;
    for (const char* text : c.includes) ASSERT_TRUE(filter.Include(text, kPosix, error)) << error;
    EXPECT_EQ(filter.KeepsFile(c.path), c.kept) << c.path;
  }

  path_glob::Filter filter;
  std::string error;
  ASSERT_TRUE(filter.Exclude("node_modules", kPosix, error));
  ASSERT_TRUE(filter.Exclude("drafts/", kPosix, error));
  ASSERT_TRUE(filter.Include("*.js", kPosix, error));
  EXPECT_FALSE(filter.KeepsFolder("lib/node_modules"));
  EXPECT_FALSE(filter.KeepsFolder("drafts"));
  // Inclusions name files: a folder they do not match may hold one they do.
  EXPECT_TRUE(filter.KeepsFolder("lib"));
}

// A pattern is used once it decides about some path, even where another decided it too: only
// those that matched nothing at all are told, in the order given.
TEST(PathGlob, PatternsThatMatchedNothingAreKnown) {
  path_glob::Filter filter;
  std::string error;
  for (const char* text : {"*.map", "*.mpa", "node_modules"}) {
    ASSERT_TRUE(filter.Exclude(text, kPosix, error));
  }
  for (const char* text : {"*.js", "*.hmtl"}) ASSERT_TRUE(filter.Include(text, kPosix, error));
  EXPECT_FALSE(filter.KeepsFile("a.js.map"));
  EXPECT_TRUE(filter.KeepsFile("app.js"));
  EXPECT_FALSE(filter.KeepsFolder("node_modules"));
  const std::vector<path_glob::Filter::Given> unused = filter.Unused();
  ASSERT_EQ(unused.size(), 2u);
  EXPECT_TRUE(unused[0].exclusion);
  EXPECT_EQ(unused[0].text, "*.mpa");
  EXPECT_FALSE(unused[1].exclusion);
  EXPECT_EQ(unused[1].text, "*.hmtl");
}

}  // namespace
