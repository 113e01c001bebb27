// Names on their way from the window to the conversion core, whose file calls take narrow text in
// the ANSI code page: UTF-8 wherever the manifest's activeCodePage setting is honoured (Windows 10
// version 1903 and later, Wine 8), some older code page elsewhere.
#pragma once

#include <string>
#include <string_view>

#include "conversion/files/file_io.h"

// `name` in the ANSI code page, character for character; false when that cannot be (see
// file_io::ToSystemName): never a look-alike.
inline bool ToFileName(std::wstring_view name, std::string& narrow) {
  return file_io::ToSystemName(name, narrow);
}

// Text of the ANSI code page (a reason from the system or the C runtime) as UTF-16.
inline std::wstring FromAnsi(std::string_view text) { return file_io::FromSystemText(text); }
