#include "conversion/text/declarations.h"

#include "conversion/text/array_format.h"

namespace declarations {
namespace {

constexpr std::string_view kEnd = array_format::kLineEnd;

void AppendLines(std::string& text, std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) {
    text += line;
    text += kEnd;
  }
}

}  // namespace

const char* TypeName(ElementType type) {
  switch (type) {
    case ElementType::UnsignedChar:
      return "unsigned char";
    case ElementType::SignedChar:
      return "signed char";
    case ElementType::Uint8:
      return "uint8_t";
    case ElementType::Char:
      break;
  }
  return "char";
}

std::string Preamble(const OutputStyle& style) {
  const BuildOptions& build = style.build;
  std::string text;
  if (build.elementType == ElementType::Uint8) AppendLines(text, {"#include <stdint.h>"});
  if (build.sizeSymbols) AppendLines(text, {"#include <stddef.h>"});
  if (!build.headerInclude.empty()) {
    AppendLines(text, {"#include \"" + build.headerInclude + "\""});
  }
  if (style.Strings()) {
    // ISO C asks compilers to support 4095 characters per literal; gcc and clang take any length
    // but say so under -pedantic. Popped by the trailer, so that a file including this one keeps
    // its own setting.
    AppendLines(text, {"#if defined(__GNUC__)", "#pragma GCC diagnostic push",
                       "#pragma GCC diagnostic ignored \"-Woverlength-strings\"", "#endif"});
    if (!build.terminator) {
      // C lets a literal of N characters fill N elements, leaving out its NUL; C++ does not,
      // and any other spelling of N bytes would change the array's size or lose the speed.
      AppendLines(text, {"#if defined(__cplusplus)",
                         "#error \"compile this file as C (C++ programs declare its arrays "
                         "through a header), or convert with --nul or --form array\"",
                         "#endif"});
    }
  }
  if (build.alignment != 0) {
    // alignas and _Alignas where the language has them; MSVC's own spelling in either language
    // (it reports an old __cplusplus); the GNU attribute for C99 and C++98.
    AppendLines(text, {"#if !defined(QUORVEL_ALIGN)", "#if defined(_MSC_VER)",
                       "#define QUORVEL_ALIGN(n) __declspec(align(n))",
                       "#elif defined(__cplusplus) && __cplusplus >= 201103L",
                       "#define QUORVEL_ALIGN(n) alignas(n)",
                       "#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && "
                       "__STDC_VERSION__ >= 201112L",
                       "#define QUORVEL_ALIGN(n) _Alignas(n)", "#else",
                       "#define QUORVEL_ALIGN(n) __attribute__((aligned(n)))", "#endif", "#endif"});
  }
  if (!text.empty()) text += kEnd;
  return text;
}

std::string Trailer(const OutputStyle& style) {
  std::string text;
  if (style.Strings())
    AppendLines(text, {"#if defined(__GNUC__)", "#pragma GCC diagnostic pop", "#endif"});
  return text;
}

unsigned long long DeclaredLength(const BuildOptions& build, unsigned long long size) {
  return size + (build.terminator || size == 0 ? 1 : 0);
}

std::string Opening(const OutputStyle& style, std::string_view name, std::string_view path,
                    unsigned long long size) {
  if (!style.build.Any()) return array_format::Header(name, path, style.addComments);
  const BuildOptions& build = style.build;
  std::string text;
  text.reserve(64 + name.size() + path.size());
  if (build.alignment != 0) text += "QUORVEL_ALIGN(" + std::to_string(build.alignment) + ") ";
  if (build.internalLinkage) text += "static ";
  text += "const ";
  text += TypeName(build.elementType);
  text += ' ';
  text += name;
  text += '[';
  if (style.Strings()) text += std::to_string(DeclaredLength(build, size));
  text += style.Strings() ? "] = " : "] = { ";
  if (style.addComments) {
    text += "\t\t//\t";
    array_format::AppendPathComment(text, path);
  }
  text += kEnd;
  return text;
}

std::string MethodConstants() {
  std::string text;
  AppendLines(text,
              {"#ifndef QUORVEL_METHOD_STORED", "#define QUORVEL_METHOD_STORED 0",
               "#define QUORVEL_METHOD_GZIP 1", "#define QUORVEL_METHOD_ZLIB 2",
               "#define QUORVEL_METHOD_DEFLATE 3", "#define QUORVEL_METHOD_ZSTD 4", "#endif"});
  return text;
}

std::string MethodLine(const WrittenArray& array) {
  static const char* const kNames[] = {"STORED", "GZIP", "ZLIB", "DEFLATE", "ZSTD"};
  return "enum { " + array.name + "_method = QUORVEL_METHOD_" +
         kNames[static_cast<int>(array.method)] + " };" + std::string(kEnd);
}

std::string Closing(const OutputStyle& style, const WrittenArray& array) {
  if (!style.build.Any()) return std::string(array_format::kFooter);
  const BuildOptions& build = style.build;
  const std::string_view name = array.name;
  const unsigned long long size = array.size;
  std::string text;
  if (style.Strings()) {
    if (size == 0) AppendLines(text, {"\t\"\""});  // a literal carries the (empty) initialiser
    AppendLines(text, {";"});
  } else {
    if (DeclaredLength(build, size) != size) AppendLines(text, {"\t0x00, "});
    AppendLines(text, {"}; "});
  }
  if (build.sizeSymbols) {
    if (build.internalLinkage) text += "static ";
    text += "const size_t ";
    text += name;
    text += "_size = " + std::to_string(build.Compressing() ? array.original : size) + ";";
    text += kEnd;
  }
  // With a header, the method is declared there (which the output includes).
  if (build.Packed() && build.headerInclude.empty()) text += MethodLine(array);
  text += kEnd;
  return text;
}

size_t MaxClosingSize(size_t nameSize) { return 160 + 2 * nameSize; }

}  // namespace declarations
