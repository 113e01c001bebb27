#include <string>

#include "conversion/array_format.h"
#include "conversion/conversion.h"
#include "conversion/declarations.h"
#include "conversion/file_io.h"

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
  const std::string target = file_io::ResolveLinks(path);
  const size_t separator = target.find_last_of("/\\");
  const std::string folder = separator == std::string::npos ? "." : target.substr(0, separator + 1);
  if (file_io::Classify(folder) != file_io::PathKind::Missing && file_io::IsWritable(folder)) {
    return true;
  }
  error = file_io::LastError();
  return false;
}

bool WriteWholeFile(const std::string& path, std::string_view text, std::string& error) {
  const std::string target = file_io::ResolveLinks(path);
  std::string temporary;
  const int fd = file_io::CreateSibling(target, temporary);
  if (fd < 0) {
    error = file_io::LastError();
    return false;
  }
  if (file_io::Classify(target) == file_io::PathKind::RegularFile) {
    file_io::CopyPermissions(target, fd);
  }
  bool written = file_io::WriteFull(fd, text.data(), text.size());
  if (!written) error = file_io::LastError();
  if (!file_io::Close(fd) && written) {
    written = false;
    error = file_io::LastError();
  }
  if (written && !file_io::Replace(temporary, target)) {
    written = false;
    error = file_io::LastError();
  }
  if (!written) file_io::Remove(temporary);
  return written;
}
