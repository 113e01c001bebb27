#include "conversion/index/index_source.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "conversion/files/utf8_path.h"
#include "conversion/files/windows_path.h"
#include "conversion/text/array_format.h"
#include "conversion/text/declarations.h"
#include "conversion/web/http_date.h"
#include "conversion/web/media_types.h"
#include "conversion/web/respond_source.h"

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

std::vector<std::string> Symbols(std::string_view name, bool web) {
  const std::string base(name);
  std::vector<std::string> symbols = {base + "_file", base + "_files", base + "_count",
                                      base + "_find", base + "_view",  base + "_bytes"};
  if (web) {
    for (std::string& symbol : web::ResponseSymbols(name)) symbols.push_back(std::move(symbol));
  }
  return symbols;
}

namespace {

// With --web: what follows the data and size of an entry (see Declarations).
std::string WebFields(const BuildOptions& build, const std::string& key, const WrittenArray& array,
                      const std::string& data, const StoredInput& stored) {
  std::string fields;
  if (array.method == Compression::Gzip) {
    // With --nul, the file's own 0 byte comes first (see StoredInputs).
    const unsigned long long gap = build.terminator ? 1 : 0;
    fields += data + " + " + std::to_string(array.original + gap) + ", " +
              std::to_string(array.size - array.original - gap);
  } else {
    fields += "QUORVEL_INDEX_NULL, 0";
  }
  fields += ", " + Literal(web::MediaTypeOf(key, build.web.mediaTypes));
  fields += ", " + Literal(stored.etag);
  fields += ", " + (array.method == Compression::Gzip ? Literal(stored.gzipEtag)
                                                      : std::string("QUORVEL_INDEX_NULL"));
  // Never the build's own time: the same files give the same output (SOURCE_DATE_EPOCH is the
  // reproducible builds' time, and caps the files' own).
  long long modified = build.web.sourceDateEpoch;
  if (build.web.fileTimes && stored.modified != StoredInput::kNoTime &&
      (modified < 0 || stored.modified < modified)) {
    modified = stored.modified;
  }
  fields +=
      ", " + (modified < 0 ? std::string("QUORVEL_INDEX_NULL") : Literal(web::HttpDate(modified)));
  return fields;
}

}  // namespace

std::string Definitions(const BuildOptions& build, const std::vector<WrittenArray>& arrays) {
  const std::vector<std::string>& names = build.names;
  const std::vector<std::string>& keys = build.indexKeys;
  std::map<std::string, size_t> inputOf;
  for (size_t i = 0; i < names.size() && i < keys.size(); ++i) inputOf[names[i]] = i;
  std::vector<std::pair<std::string, const WrittenArray*>> entries;
  for (const WrittenArray& array : arrays) {
    const size_t input = inputOf[array.name];
    entries.emplace_back(keys[input], &array);
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  const ElementType type = build.elementType;
  const bool compressed = build.Packed();
  const bool web = build.web.enabled;
  const std::string n(build.indexName);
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
  if (web) {
    Line(text, "#ifndef QUORVEL_INDEX_CHAR");
    Line(text, "#ifdef __cplusplus");
    Line(text, "#define QUORVEL_INDEX_CHAR(c) static_cast<char>(c)");
    Line(text, "#else");
    Line(text, "#define QUORVEL_INDEX_CHAR(c) (char)(c)");
    Line(text, "#endif");
    Line(text, "#endif");
  }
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
    if (web) {
      const size_t input = inputOf[array->name];
      const StoredInput none;
      const StoredInput& stored = input < build.stored.size() ? build.stored[input] : none;
      Line(text, "\t{ " + Literal(key) + ", " + data + ", " + std::to_string(array->original) +
                     ", " + WebFields(build, key, *array, data, stored) + " },");
    } else if (compressed) {
      Line(text, "\t{ " + Literal(key) + ", " + data + ", " + std::to_string(array->original) +
                     ", " + std::to_string(array->size) + ", " +
                     std::to_string(static_cast<int>(array->method)) + " },");
    } else {
      Line(text, "\t{ " + Literal(key) + ", " + data + ", " + std::to_string(array->size) + " },");
    }
  }
  Line(text,
       web          ? "\t{ QUORVEL_INDEX_NULL, QUORVEL_INDEX_NULL, 0, QUORVEL_INDEX_NULL, 0, "
                      "QUORVEL_INDEX_NULL, QUORVEL_INDEX_NULL, QUORVEL_INDEX_NULL, QUORVEL_INDEX_NULL }"
       : compressed ? "\t{ QUORVEL_INDEX_NULL, QUORVEL_INDEX_NULL, 0, 0, 0 }"
                    : "\t{ QUORVEL_INDEX_NULL, QUORVEL_INDEX_NULL, 0 }");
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
  if (web) {
    size_t longest = 0;
    for (const auto& entry : entries) longest = std::max(longest, entry.first.size());
    text += web::ResponseDefinitions(n, longest);
  }
  return text;
}

std::string Source(const BuildOptions& options, const std::vector<WrittenArray>& arrays) {
  std::string text;
  Line(text,
       "/* The index of the object's arrays by path: compile and link it with the object. */");
  Line(text, "#include \"" + options.indexSourceInclude + "\"");
  return text + Definitions(options, arrays);
}

std::string Declarations(const BuildOptions& build) {
  const std::string n(build.indexName);
  const bool compressed = build.Packed();
  const bool web = build.web.enabled;
  std::string guard = "QUORVEL_INDEX_" + n;
  // The views show the bytes as stored: compressed, those a server sends as they are.
  const std::string length = compressed ? "stored" : "size";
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
  if (web) {
    // `data` is always the file as it is, which every client accepts; `gzip` is a variant
    // beside it, for the clients that ask for it.
    Line(text, "struct " + n + "_file {");
    Line(text, "\tconst char *path;");
    Line(text, "\tconst unsigned char *data;");
    Line(text, "\tsize_t size;");
    Line(text, "\tconst unsigned char *gzip;  /* the gzip variant, or NULL */");
    Line(text, "\tsize_t gzip_size;");
    Line(text, "\tconst char *mime;           /* Content-Type */");
    Line(text, "\tconst char *etag;           /* strong, quoted */");
    Line(text, "\tconst char *gzip_etag;      /* the gzip variant's, or NULL */");
    Line(text, "\tconst char *last_modified;  /* an HTTP date, or NULL */");
    Line(text, "};");
  } else if (compressed) {
    // `size` stays the file's own, which a reader unpacks into; `stored` is what `data` holds.
    Line(text, "struct " + n +
                   "_file { const char *path; const unsigned char *data; size_t size; "
                   "size_t stored; int method; };");
  } else {
    Line(text,
         "struct " + n + "_file { const char *path; const unsigned char *data; size_t size; };");
  }
  Line(text, "extern const struct " + n + "_file " + n + "_files[];  /* sorted by path */");
  Line(text, "extern const size_t " + n + "_count;");
  Line(text,
       "/* The entry of exactly this path ('/'-separated, relative to the root), or NULL. */");
  Line(text, "const struct " + n + "_file *" + n + "_find(const char *path);");
  if (web) text += web::ResponseDeclarations(n);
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
  Line(text, "  return std::string_view(reinterpret_cast<const char *>(file.data), file." + length +
                 ");");
  Line(text, "}");
  Line(text, "#endif");
  Line(text, "#if QUORVEL_INDEX_CPLUSPLUS >= 202002L && defined(__has_include)");
  Line(text, "#if __has_include(<span>)");
  Line(text, "#include <cstddef>");
  Line(text, "#include <span>");
  Line(text, "inline std::span<const std::byte> " + n + "_bytes(const " + n + "_file &file) {");
  Line(text, "  return {reinterpret_cast<const std::byte *>(file.data), file." + length + "};");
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
