// Names on their way from the window to the conversion core, whose file calls take narrow text in
// the ANSI code page: UTF-8 wherever the manifest's activeCodePage setting is honoured (Windows 10
// version 1903 and later, Wine 8), some older code page elsewhere.
#pragma once

#include <string>
#include <string_view>

// `name` in the ANSI code page, character for character. False when that cannot be: a character
// the code page lacks (a best-fit "O" for "Ω" or a "?" would name another file) or text that is
// not valid UTF-16 (a lone surrogate).
bool ToFileName(std::wstring_view name, std::string& narrow);

// Text of the ANSI code page (a reason from the system or the C runtime) as UTF-16.
std::wstring FromAnsi(std::string_view text);
