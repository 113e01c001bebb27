#include "conversion/index/path_glob.h"

namespace path_glob {
namespace {

constexpr char32_t kNotUtf8 = 0x110000;  // above every code point: a stray byte is itself

// The character at `at`, which moves past it: a whole UTF-8 sequence, so that `?` and a class
// take "é" as one character, as a user sees it; a byte that starts no valid sequence is a
// character of its own, never equal to any code point.
char32_t NextCharacter(std::string_view text, size_t& at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  size_t length = byte < 0x80                   ? 1
                  : byte >= 0xC2 && byte < 0xE0 ? 2
                  : byte >= 0xE0 && byte < 0xF0 ? 3
                  : byte >= 0xF0 && byte < 0xF5 ? 4
                                                : 0;
  if (length == 0 || at + length > text.size()) {
    ++at;
    return kNotUtf8 + byte;
  }
  char32_t c = length == 1 ? byte : byte & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return kNotUtf8 + byte;
    }
    c = (c << 6) | (next & 0x3F);
  }
  at += length;
  return c;
}

template <typename Element>
Element Make(typename Element::Kind kind, char byte = 0) {
  Element element;
  element.kind = kind;
  element.byte = static_cast<unsigned char>(byte);
  return element;
}

char32_t Lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
char32_t Upper(char32_t c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

}  // namespace

Syntax SystemSyntax() {
#ifdef _WIN32
  return {true, true};
#else
  return {false, false};
#endif
}

bool Pattern::Compile(std::string_view text, Syntax syntax, std::string& error) {
  m_segments.clear();
  m_caseless = syntax.caseless;
  m_foldersOnly = false;
  if (text.empty()) {
    error = "the pattern is empty";
    return false;
  }
  const auto separator = [&](char c) {
    return c == '/' || (syntax.backslashSeparates && c == '\\');
  };
  const bool escapes = !syntax.backslashSeparates;
  // A separator at the start or in the middle ties the pattern to the start of the path, as in
  // gitignore; one at the end only says "folders".
  size_t end = text.size();
  while (end > 0 && separator(text[end - 1])) --end;
  m_foldersOnly = end < text.size();
  size_t begin = 0;
  while (begin < end && separator(text[begin])) ++begin;
  if (begin == end) {
    error = "the pattern names no file or folder, only '/'";
    return false;
  }
  bool anchored = begin > 0;
  const std::string_view within = text.substr(0, end);
  std::vector<Segment> segments(1);
  for (size_t at = begin; at < end;) {
    std::vector<Element>& elements = segments.back().elements;
    const char c = text[at];
    if (separator(c)) {
      anchored = true;
      ++at;
      // Paths hold no empty name: "a//b" is "a/b".
      if (!elements.empty() || segments.back().anySegments) segments.emplace_back();
      continue;
    }
    if (escapes && c == '\\') {
      if (at + 1 == end) {
        error = "'\\' at the end escapes nothing";
        return false;
      }
      elements.push_back(Make<Element>(Element::Literal, text[at + 1]));
      at += 2;
      continue;
    }
    if (c == '*') {
      // `**` alone between separators spans folders; anywhere else it is `*`.
      const bool whole = at + 1 < end && text[at + 1] == '*' && elements.empty() &&
                         (at + 2 == end || separator(text[at + 2]));
      if (whole) {
        segments.back().anySegments = true;
        at += 2;
        continue;
      }
      if (elements.empty() || elements.back().kind != Element::Star) {
        elements.push_back(Make<Element>(Element::Star));
      }
      ++at;
      continue;
    }
    if (c == '?') {
      elements.push_back(Make<Element>(Element::One));
      ++at;
      continue;
    }
    if (c != '[') {
      elements.push_back(Make<Element>(Element::Literal, c));
      ++at;
      continue;
    }
    Element set = Make<Element>(Element::Class);
    size_t i = at + 1;
    if (i < end && (text[i] == '!' || text[i] == '^')) {
      set.negated = true;
      ++i;
    }
    bool closed = false;
    for (bool first = true; i < end; first = false) {
      if (text[i] == ']' && !first) {
        closed = true;
        ++i;
        break;
      }
      if (text[i] == '[' && i + 1 < end && text[i + 1] == ':') {
        error = "named classes such as [:alpha:] are not known; list the characters ([a-zA-Z])";
        return false;
      }
      // A member, escaped or not, and perhaps a range from it to another.
      const auto member = [&](char32_t& c) {
        if (separator(text[i])) {
          error = "a class cannot hold '/', which no name holds";
          return false;
        }
        if (escapes && text[i] == '\\' && ++i == end) return true;  // unclosed: said below
        c = NextCharacter(within, i);
        return true;
      };
      char32_t low = 0;
      if (!member(low)) return false;
      char32_t high = low;
      if (i + 1 < end && text[i] == '-' && text[i + 1] != ']') {
        ++i;
        if (!member(high)) return false;
      }
      if (i >= end) break;
      if (high < low) {
        error = "the range of a class runs backwards";
        return false;
      }
      set.ranges.emplace_back(low, high);
    }
    if (!closed) {
      error = "a '[' without its ']'";
      return false;
    }
    elements.push_back(std::move(set));
    at = i;
  }
  if (segments.back().elements.empty() && !segments.back().anySegments) segments.pop_back();
  // A name alone ("*.map", "node_modules") is found at any depth, as gitignore and rsync find it.
  if (!anchored) m_segments.push_back({true, {}});
  m_segments.insert(m_segments.end(), segments.begin(), segments.end());
  return true;
}

bool Pattern::InClass(const Element& element, char32_t c) const {
  for (const auto& [low, high] : element.ranges) {
    if ((c >= low && c <= high) || (m_caseless && ((Lower(c) >= low && Lower(c) <= high) ||
                                                   (Upper(c) >= low && Upper(c) <= high)))) {
      return true;
    }
  }
  return false;
}

bool Pattern::MatchName(const Segment& segment, std::string_view name) const {
  const std::vector<Element>& elements = segment.elements;
  size_t p = 0;
  size_t n = 0;
  // Where the latest `*` began and how far it reaches now: on a mismatch it takes one more
  // character and the rest is tried again. Only the latest need take more: every other element
  // takes exactly one character, so whatever an earlier `*` would take, the latest can instead.
  size_t star = elements.size();
  size_t starReach = 0;
  while (n < name.size()) {
    if (p < elements.size()) {
      const Element& element = elements[p];
      if (element.kind == Element::Star) {
        star = p++;
        starReach = n;
        continue;
      }
      size_t next = n;
      bool step = false;
      if (element.kind == Element::Literal) {
        const auto byte = static_cast<unsigned char>(name[n]);
        step = byte == element.byte || (m_caseless && Lower(byte) == Lower(element.byte));
        ++next;
      } else {
        const char32_t c = NextCharacter(name, next);
        step = element.kind == Element::One || InClass(element, c) != element.negated;
      }
      if (step) {
        ++p;
        n = next;
        continue;
      }
    }
    if (star == elements.size()) return false;
    NextCharacter(name, starReach);
    p = star + 1;
    n = starReach;
  }
  while (p < elements.size() && elements[p].kind == Element::Star) ++p;
  return p == elements.size();
}

bool Pattern::MatchSegments(size_t pattern, const std::vector<std::string_view>& names,
                            size_t name) const {
  if (pattern == m_segments.size()) return name == names.size();
  const Segment& segment = m_segments[pattern];
  if (segment.anySegments) {
    for (size_t skip = name; skip <= names.size(); ++skip) {
      if (MatchSegments(pattern + 1, names, skip)) return true;
    }
    return false;
  }
  return name < names.size() && MatchName(segment, names[name]) &&
         MatchSegments(pattern + 1, names, name + 1);
}

bool Pattern::Matches(std::string_view path, bool folder) const {
  if (m_segments.empty() || (m_foldersOnly && !folder)) return false;
  std::vector<std::string_view> names;
  for (size_t start = 0;;) {
    const size_t slash = path.find('/', start);
    names.push_back(path.substr(start, slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return MatchSegments(0, names, 0);
}

bool Filter::Add(bool exclusion, const std::string& text, Syntax syntax, std::string& error) {
  Entry entry{exclusion, text, {}, false};
  if (!entry.pattern.Compile(text, syntax, error)) return false;
  m_including = m_including || !exclusion;
  m_entries.push_back(std::move(entry));
  return true;
}

bool Filter::Exclude(const std::string& text, Syntax syntax, std::string& error) {
  return Add(true, text, syntax, error);
}

bool Filter::Include(const std::string& text, Syntax syntax, std::string& error) {
  return Add(false, text, syntax, error);
}

bool Filter::KeepsFile(std::string_view path) {
  // Every pattern is tried, not only until one decides, so that each that matches counts as used.
  bool excluded = false;
  bool included = !m_including;
  for (Entry& entry : m_entries) {
    bool matched = entry.pattern.Matches(path, false);
    for (size_t slash = path.find('/'); entry.exclusion && !matched && slash != path.npos;
         slash = path.find('/', slash + 1)) {
      matched = entry.pattern.Matches(path.substr(0, slash), true);
    }
    if (!matched) continue;
    entry.used = true;
    (entry.exclusion ? excluded : included) = true;
  }
  return included && !excluded;
}

bool Filter::KeepsFolder(std::string_view path) {
  bool excluded = false;
  for (Entry& entry : m_entries) {
    if (entry.exclusion && entry.pattern.Matches(path, true)) {
      entry.used = true;
      excluded = true;
    }
  }
  return !excluded;
}

std::vector<Filter::Given> Filter::Unused() const {
  std::vector<Given> unused;
  for (const Entry& entry : m_entries) {
    if (!entry.used) unused.push_back({entry.exclusion, entry.text});
  }
  return unused;
}

}  // namespace path_glob
