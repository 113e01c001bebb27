#include <cstdio>
#include <filesystem>
#include <string>

#include "conversion/conversion.h"
#include "conversion/files/file_io.h"
#include "conversion/files/output_file.h"
#include "conversion/files/utf8_path.h"
#include "conversion/files/windows_path.h"
#include "conversion/text/array_format.h"
#include "conversion/text/declarations.h"

namespace {

// QUORVEL_, the header's file name as an identifier in capitals, and a hash of the names it
// declares: assets.h gives QUORVEL_ASSETS_H_1C2D3E4F. Two headers of one file name in different
// folders then keep apart when both are included, and the guard is the same from run to run
// and machine to machine (FNV-1a over the names, each ended by a newline).
std::string IncludeGuard(std::string_view headerPath, const std::vector<WrittenArray>& arrays) {
  std::string guard = ArrayName(headerPath, "QUORVEL_");
  for (char& c : guard) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  uint32_t hash = 2166136261u;
  for (const WrittenArray& array : arrays) {
    for (const char c : array.name + "\n") {
      hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
  }
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(hash));
  return guard + "_" + digits;
}

#ifndef _WIN32
// The path that a chain of symbolic links ends in, existing or not.
std::filesystem::path FollowLinks(std::filesystem::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) break;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}
#endif

}  // namespace

std::string declarations::ArrayHeader(const BuildOptions& options,
                                      const std::vector<WrittenArray>& arrays,
                                      std::string_view headerPath) {
  const std::string guard = IncludeGuard(headerPath, arrays);
  const std::string type = declarations::TypeName(options.elementType);
  std::string text;
  const auto line = [&text](std::string_view content) {
    text += content;
    text += array_format::kLineEnd;
  };
  line("#ifndef " + guard);
  line("#define " + guard);
  line("");
  if (options.sizeSymbols) line("#include <stddef.h>");
  if (options.elementType == ElementType::Uint8) line("#include <stdint.h>");
  line("");
  if (options.Packed()) {
    text += declarations::MethodConstants();
    line("");
  }
  line("#ifdef __cplusplus");
  line("extern \"C\" {");
  line("#endif");
  line("");
  for (const WrittenArray& array : arrays) {
    // The exact length, so that sizeof works where the array is declared.
    line("extern const " + type + " " + array.name + "[" +
         std::to_string(declarations::DeclaredLength(options, array.size)) + "];");
    if (options.sizeSymbols) line("extern const size_t " + array.name + "_size;");
    if (options.Packed()) text += declarations::MethodLine(array);
  }
  line("");
  line("#ifdef __cplusplus");
  line("}");
  line("#endif");
  if (options.Packed()) text += declarations::UnpackFunction();
  line("");
  line("#endif");
  return text;
}

bool CanPlaceFile(const std::string& path, std::string& error) {
#ifdef _WIN32
  // std::filesystem of mingw-w64 loses \\?\ paths and compares names by case.
  return windows_path::CanPlace(path, error);
#else
  // Through links, as the file itself would be written.
  std::error_code failure;
  if (std::filesystem::is_directory(FromUtf8(path), failure)) {
    error = "Is a directory";
    return false;
  }
  const std::filesystem::path target = std::filesystem::weakly_canonical(FromUtf8(path), failure);
  const std::filesystem::path folder =
      failure || !target.has_parent_path() ? std::filesystem::path(".") : target.parent_path();
  if (std::filesystem::is_directory(folder, failure)) return true;
  error = failure ? failure.message() : "No such file or directory";
  return false;
#endif
}

bool SameFile(const std::string& a, const std::string& b) {
#ifdef _WIN32
  return windows_path::SameFile(a, b);
#else
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path aPath = FromUtf8(a);
  const fs::path bPath = FromUtf8(b);
  const bool aExists = fs::exists(aPath, error);
  const bool bExists = fs::exists(bPath, error);
  if (aExists || bExists) {
    return aExists && bExists && fs::equivalent(aPath, bPath, error) && !error;
  }
  // Neither exists yet: the same name in the same folder, wherever the links lead.
  const fs::path aTarget = FollowLinks(aPath);
  const fs::path bTarget = FollowLinks(bPath);
  const auto folder = [](const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
  };
  return aTarget.filename() == bTarget.filename() &&
         fs::equivalent(folder(aTarget), folder(bTarget), error) && !error;
#endif
}

bool WriteWholeFile(const std::string& path, std::string_view text, std::string& error) {
  OutputFile file;
  if (file.Open(path) && file.WriteWhole(text) && file.Commit(text.size())) return true;
  error = file.Error();
  return false;  // the file removes what it wrote
}
