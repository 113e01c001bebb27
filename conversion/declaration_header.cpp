#include <filesystem>
#include <string>

#include "conversion/array_format.h"
#include "conversion/conversion.h"
#include "conversion/declarations.h"
#include "conversion/file_io.h"
#include "conversion/output_file.h"

namespace {

// QUORVEL_ and the header's file name as an identifier in capitals: assets.h, QUORVEL_ASSETS_H.
std::string IncludeGuard(std::string_view headerPath) {
  std::string guard = ArrayName(headerPath, "QUORVEL_");
  for (char& c : guard) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return guard;
}

}  // namespace

std::string DeclarationHeader(const BuildOptions& options, const std::vector<WrittenArray>& arrays,
                              std::string_view headerPath) {
  const std::string guard = IncludeGuard(headerPath);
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
  line("#ifdef __cplusplus");
  line("extern \"C\" {");
  line("#endif");
  line("");
  for (const WrittenArray& array : arrays) {
    // The exact length, so that sizeof works where the array is declared; none for an empty
    // input, as ISO C and C++ have no arrays of zero elements.
    const unsigned long long length = array.size + (options.terminator ? 1 : 0);
    line("extern const " + type + " " + array.name + "[" +
         (length == 0 ? std::string() : std::to_string(length)) + "];");
    if (options.sizeSymbols) line("extern const size_t " + array.name + "_size;");
  }
  line("");
  line("#ifdef __cplusplus");
  line("}");
  line("#endif");
  line("");
  line("#endif");
  return text;
}

bool CanPlaceFile(const std::string& path, std::string& error) {
  // Through links, as the file itself would be written.
  std::error_code failure;
  const std::filesystem::path target = std::filesystem::weakly_canonical(path, failure);
  const std::filesystem::path folder =
      failure || !target.has_parent_path() ? std::filesystem::path(".") : target.parent_path();
  if (std::filesystem::is_directory(folder, failure)) return true;
  error = failure ? failure.message() : "No such file or directory";
  return false;
}

bool WriteWholeFile(const std::string& path, std::string_view text, std::string& error) {
  OutputFile file;
  if (!file.Open(path)) {
    error = file.Error();
    return false;
  }
  const bool written = file.InOrder()
                           ? file_io::WriteFull(file.Handle(), text.data(), text.size())
                           : file_io::WriteAt(file.Handle(), text.data(), text.size(), 0);
  if (!written) {
    error = file_io::LastError();
    return false;  // the file removes what it wrote
  }
  if (!file.Commit(text.size())) {
    error = file.Error();
    return false;
  }
  return true;
}
