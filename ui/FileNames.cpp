#include "ui/FileNames.h"

#include <windows.h>

bool ToFileName(std::wstring_view name, std::string& narrow) {
  narrow.clear();
  if (name.empty()) return true;
  const UINT codePage = ::GetACP();
  // UTF-8 takes neither the best-fit flag nor the default-character report; it fails on invalid
  // UTF-16 instead. The other code pages report a character they lack as a used default.
  const bool utf8 = codePage == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
  const int length = static_cast<int>(name.size());
  const int size = ::WideCharToMultiByte(codePage, flags, name.data(), length, nullptr, 0, nullptr,
                                         usedDefaultOut);
  if (size <= 0 || usedDefault) return false;
  narrow.resize(static_cast<size_t>(size));
  if (::WideCharToMultiByte(codePage, flags, name.data(), length, narrow.data(), size, nullptr,
                            usedDefaultOut) != size ||
      usedDefault) {
    narrow.clear();
    return false;
  }
  return true;
}

std::wstring FromAnsi(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), size);
  return wide;
}
