// Patterns over '/'-separated paths, for choosing which files a folder gives (--exclude,
// --include): `*`, `?`, classes and `**` as gitignore and rsync read them. Ours, as fnmatch has
// no `**` and mingw-w64 has no fnmatch at all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace path_glob {

// How a system spells its paths: Windows compares names regardless of ASCII case, and writes
// `\` between them, so that there `\` separates and escapes nothing.
struct Syntax {
  bool caseless = false;
  bool backslashSeparates = false;
};

// The syntax of the system this program runs on.
Syntax SystemSyntax();

class Pattern {
 public:
  // False, with `error` saying why, for an empty pattern, a '[' without its ']', or a '\' with
  // nothing after it.
  bool Compile(std::string_view text, Syntax syntax, std::string& error);

  // Whether `path` (a file's, or a folder's when `folder`) matches. A pattern holding no '/'
  // matches the last name at any depth; one ending in '/' matches folders only; a '/' that
  // starts it only ties it to the start of the path, which holds none.
  bool Matches(std::string_view path, bool folder) const;

 private:
  struct Element {
    enum Kind { Literal, One, Star, Class } kind;
    unsigned char byte = 0;                             // Literal
    bool negated = false;                               // Class
    std::vector<std::pair<char32_t, char32_t>> ranges;  // Class, inclusive
  };
  struct Segment {
    bool anySegments = false;  // `**`: zero or more whole segments
    std::vector<Element> elements;
  };

  bool MatchSegments(size_t pattern, const std::vector<std::string_view>& names, size_t name) const;
  bool MatchName(const Segment& segment, std::string_view name) const;
  bool InClass(const Element& element, char32_t c) const;

  std::vector<Segment> m_segments;
  bool m_foldersOnly = false;
  bool m_caseless = false;
};

// The --exclude and --include patterns of a run: which files a walk keeps, and which pattern
// never matched anything (most likely a typo).
class Filter {
 public:
  bool Empty() const { return m_entries.empty(); }

  // False, with `error` saying why, when the pattern cannot be compiled.
  bool Exclude(const std::string& text, Syntax syntax, std::string& error);
  bool Include(const std::string& text, Syntax syntax, std::string& error);

  // A file is kept unless an exclusion matches its path or a folder above it, and, when there
  // are inclusions, only if one matches its path: an exclusion wins.
  bool KeepsFile(std::string_view path);

  // False for a folder that an exclusion matches: nothing beneath it can be kept, so it need
  // not be walked.
  bool KeepsFolder(std::string_view path);

  struct Given {
    bool exclusion;
    std::string text;
  };
  // The patterns that matched no path asked about, in the order given.
  std::vector<Given> Unused() const;

 private:
  struct Entry {
    bool exclusion;
    std::string text;
    Pattern pattern;
    bool used = false;
  };
  bool Add(bool exclusion, const std::string& text, Syntax syntax, std::string& error);

  std::vector<Entry> m_entries;
  bool m_including = false;  // some entry is an inclusion
};

}  // namespace path_glob
