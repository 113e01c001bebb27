#include "conversion/index/index_source.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "conversion/files/utf8_path.h"
#include "conversion/files/windows_path.h"
#include "conversion/text/array_format.h"
#include "conversion/text/declarations.h"

namespace index_source {
namespace {

namespace fs = std::filesystem;

// A C string literal of exactly these bytes: octal escapes never take in the next character,
// and `?` is escaped so that no trigraph forms.
std::string Literal(std::string_view text) {
  std::string literal = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\' || c == '?') {
      literal += '\\';
      literal += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      literal += c;
    } else {
      literal += '\\';
      literal += static_cast<char>('0' + (byte >> 6));
      literal += static_cast<char>('0' + ((byte >> 3) & 7));
      literal += static_cast<char>('0' + (byte & 7));
    }
  }
  return literal + "\"";
}

void Line(std::string& text, std::string_view content) {
  text += content;
  text += array_format::kLineEnd;
}

// Whether make and ninja both read the path back from a depfile, and if not, why. Measured on
// GNU make 4.3 and ninja 1.11: ninja ends a name at a control byte or at any of "'&;<>^`|*?
// and keeps a '\' before anything but ' ', '#' and a ':' inside the name, so a trailing '\' or
// ':' cannot be spelled for it; make reads a ';' or '|' as the end of the list, '=' as an
// assignment, and '*' and '?' as wildcards.
std::string Unreadable(std::string_view path) {
  for (size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n') return "holds a line break";
    if (byte < 0x20 || byte == 0x7F) return "holds a control character";
    if (std::string_view("\"'&;<>^`|*?=").find(c) != std::string_view::npos) {
      return std::string("holds '") + c + "'";
    }
    const char next = i + 1 < path.size() ? path[i + 1] : '\0';
    if (c == '\\' &&
        (next == '\0' || std::string_view(" #:$%").find(next) != std::string_view::npos)) {
      return next == '\0' ? "ends in '\\'" : std::string("holds '\\' before '") + next + "'";
    }
    if (c == ':' && next == '\0') return "ends in ':'";
  }
  return {};
}

// A path as both tools read it: ' ' and '#' escaped with '\', '$' doubled, ':' escaped (make
// would read a rule); as a rule's target, '%' escaped too (make would read a pattern rule),
// which in a list of prerequisites make keeps as it is.
std::string MakePath(std::string_view path, bool target) {
  std::string escaped;
  for (const char c : path) {
    if (c == ' ' || c == '#' || c == ':' || (target && c == '%')) escaped += '\\';
    if (c == '$') escaped += '$';
    escaped += c;
  }
  return escaped;
}

}  // namespace

bool Key(const std::string& input, const std::string& root, std::string& key, std::string& error) {
  if (input == "-") {
    error = "standard input has no path to find it by in an index";
    return false;
  }
#ifdef _WIN32
  // One path has many spellings there (drive letters, \\?\, names in any case): compared as the
  // file system compares them.
  std::string text;
  const bool failure = !windows_path::Relative(input, root.empty() ? "." : root, text);
  const bool relative = !text.empty();
#else
  std::error_code failure;
  const fs::path base =
      fs::absolute(FromUtf8(root.empty() ? "." : root), failure).lexically_normal();
  const fs::path path = fs::absolute(FromUtf8(input), failure).lexically_normal();
  const fs::path relativePath = path.lexically_relative(base);
  const std::string text = ToGenericUtf8(relativePath);
  const bool relative = !relativePath.empty();
#endif
  if (failure || !relative || text == "." || text == ".." || text.rfind("../", 0) == 0) {
    error = "'" + input + "' is not inside the root '" + (root.empty() ? "." : root) +
            "' (choose it with --root)";
    return false;
  }
  key = text;
  return true;
}

std::vector<std::string> Symbols(std::string_view name) {
  const std::string base(name);
  return {base + "_file", base + "_files", base + "_count",
          base + "_find", base + "_view",  base + "_bytes"};
}

std::string Definitions(std::string_view name, const std::vector<WrittenArray>& arrays,
                        const std::vector<std::string>& names, const std::vector<std::string>& keys,
                        ElementType type) {
  std::map<std::string, std::string> keyOf;
  for (size_t i = 0; i < names.size() && i < keys.size(); ++i) keyOf[names[i]] = keys[i];
  std::vector<std::pair<std::string, const WrittenArray*>> entries;
  for (const WrittenArray& array : arrays) entries.emplace_back(keyOf[array.name], &array);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  const std::string n(name);
  // Old-style casts and 0 (or NULL, which clang takes for 0) as a pointer fail C++ projects built
  // with -Wold-style-cast and -Wzero-as-null-pointer-constant as errors: each language gets its
  // own cast and null pointer.
  const std::string cast = type == ElementType::UnsignedChar ? "" : "QUORVEL_INDEX_BYTES";
  // C89 asks compilers to take literals of 509 characters; gcc and clang take any length but say
  // so under -pedantic.
  bool longKeys = false;
  for (const auto& entry : entries) longKeys = longKeys || entry.first.size() > 509;
  std::string text;
  Line(text, "#include <string.h>");
  Line(text, "");
  Line(text, "#ifndef QUORVEL_INDEX_NULL");
  Line(text, "#if defined(__cplusplus) && __cplusplus >= 201103L");
  Line(text, "#define QUORVEL_INDEX_NULL nullptr");
  Line(text, "#else");
  Line(text, "#define QUORVEL_INDEX_NULL NULL");
  Line(text, "#endif");
  Line(text, "#ifdef __cplusplus");
  Line(text, "#define QUORVEL_INDEX_BYTES(a) reinterpret_cast<const unsigned char *>(a)");
  Line(text, "#else");
  Line(text, "#define QUORVEL_INDEX_BYTES(a) (const unsigned char *)(a)");
  Line(text, "#endif");
  Line(text, "#endif");
  Line(text, "");
  if (longKeys) {
    Line(text, "#if defined(__GNUC__)");
    Line(text, "#pragma GCC diagnostic push");
    Line(text, "#pragma GCC diagnostic ignored \"-Woverlength-strings\"");
    Line(text, "#endif");
  }
  // One entry more than there are files, all zeros: the table is never of zero elements, which
  // ISO C forbids, and a C loop may stop at the null path.
  Line(text, "const struct " + n + "_file " + n + "_files[" + std::to_string(entries.size() + 1) +
                 "] = {");
  for (const auto& [key, array] : entries) {
    const std::string data = cast.empty() ? array->name : cast + "(" + array->name + ")";
    Line(text, "\t{ " + Literal(key) + ", " + data + ", " + std::to_string(array->size) + " },");
  }
  Line(text, "\t{ QUORVEL_INDEX_NULL, QUORVEL_INDEX_NULL, 0 }");
  Line(text, "};");
  if (longKeys) {
    Line(text, "#if defined(__GNUC__)");
    Line(text, "#pragma GCC diagnostic pop");
    Line(text, "#endif");
  }
  Line(text, "const size_t " + n + "_count = " + std::to_string(entries.size()) + ";");
  Line(text, "");
  // strcmp orders as unsigned char, as the table is sorted.
  Line(text, "const struct " + n + "_file *" + n + "_find(const char *path)");
  Line(text, "{");
  Line(text, "\tsize_t low = 0, high = " + std::to_string(entries.size()) + ";");
  Line(text, "\tif (path == QUORVEL_INDEX_NULL) return QUORVEL_INDEX_NULL;");
  Line(text, "\twhile (low < high) {");
  Line(text, "\t\tconst size_t middle = low + (high - low) / 2;");
  Line(text, "\t\tconst int order = strcmp(path, " + n + "_files[middle].path);");
  Line(text, "\t\tif (order == 0) return &" + n + "_files[middle];");
  Line(text, "\t\tif (order < 0) high = middle; else low = middle + 1;");
  Line(text, "\t}");
  Line(text, "\treturn QUORVEL_INDEX_NULL;");
  Line(text, "}");
  return text;
}

std::string Source(const BuildOptions& options, const std::vector<WrittenArray>& arrays) {
  std::string text;
  Line(text,
       "/* The index of the object's arrays by path: compile and link it with the object. */");
  Line(text, "#include \"" + options.indexSourceInclude + "\"");
  return text + Definitions(options.indexName, arrays, options.names, options.indexKeys,
                            options.elementType);
}

std::string Declarations(std::string_view name) {
  const std::string n(name);
  std::string guard = "QUORVEL_INDEX_" + n;
  std::string text;
  Line(text, "");
  Line(text, "#ifndef " + guard);
  Line(text, "#define " + guard);
  Line(text, "");
  Line(text, "#include <stddef.h>");
  Line(text, "");
  Line(text, "#ifdef __cplusplus");
  Line(text, "extern \"C\" {");
  Line(text, "#endif");
  Line(text, "");
  Line(text,
       "struct " + n + "_file { const char *path; const unsigned char *data; size_t size; };");
  Line(text, "extern const struct " + n + "_file " + n + "_files[];  /* sorted by path */");
  Line(text, "extern const size_t " + n + "_count;");
  Line(text,
       "/* The entry of exactly this path ('/'-separated, relative to the root), or NULL. */");
  Line(text, "const struct " + n + "_file *" + n + "_find(const char *path);");
  Line(text, "");
  Line(text, "#ifdef __cplusplus");
  Line(text, "}");
  // MSVC keeps __cplusplus at 199711L unless asked; _MSVC_LANG says the standard in use.
  Line(text, "#if defined(_MSVC_LANG) && _MSVC_LANG > __cplusplus");
  Line(text, "#define QUORVEL_INDEX_CPLUSPLUS _MSVC_LANG");
  Line(text, "#else");
  Line(text, "#define QUORVEL_INDEX_CPLUSPLUS __cplusplus");
  Line(text, "#endif");
  Line(text, "#if QUORVEL_INDEX_CPLUSPLUS >= 201703L");
  Line(text, "#include <string_view>");
  Line(text, "inline std::string_view " + n + "_view(const " + n + "_file &file) {");
  Line(text, "  return std::string_view(reinterpret_cast<const char *>(file.data), file.size);");
  Line(text, "}");
  Line(text, "#endif");
  Line(text, "#if QUORVEL_INDEX_CPLUSPLUS >= 202002L && defined(__has_include)");
  Line(text, "#if __has_include(<span>)");
  Line(text, "#include <cstddef>");
  Line(text, "#include <span>");
  Line(text, "inline std::span<const std::byte> " + n + "_bytes(const " + n + "_file &file) {");
  Line(text, "  return {reinterpret_cast<const std::byte *>(file.data), file.size};");
  Line(text, "}");
  Line(text, "#endif");
  Line(text, "#endif");
  Line(text, "#endif");
  Line(text, "");
  Line(text, "#endif");
  return text;
}

bool Depfile(const std::string& target, const std::vector<std::string>& inputs,
             const std::vector<std::string>& folders, std::string& text, std::string& error) {
  for (const std::vector<std::string>* list : {&inputs, &folders}) {
    for (const std::string& path : *list) {
      if (const std::string why = Unreadable(path); !why.empty()) {
        error = "a dependency file cannot name '" + path + "', which " + why +
                ", so that make and ninja both read it: rename it, or build without --depfile";
        return false;
      }
    }
  }
  // Ninja wants the target as the build names it: a '%' escaped for make would not match.
  if (const std::string why =
          target.find('%') != std::string::npos ? "holds '%'" : Unreadable(target);
      !why.empty()) {
    error = "a dependency file cannot name the output '" + target + "', which " + why;
    return false;
  }
  text = MakePath(target, true) + ":";
  for (const std::vector<std::string>* list : {&inputs, &folders}) {
    for (const std::string& path : *list) text += " \\\n  " + MakePath(path, false);
  }
  text += "\n";
  // Every input and folder a rule of its own with nothing to do, as gcc -MP writes: one removed
  // or renamed then counts as changed rather than stopping make.
  for (const std::vector<std::string>* list : {&inputs, &folders}) {
    for (const std::string& path : *list) text += "\n" + MakePath(path, true) + ":\n";
  }
  return true;
}

}  // namespace index_source
