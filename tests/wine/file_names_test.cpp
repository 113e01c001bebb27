// Names handed to the conversion core from a process without the program's manifest, whose ANSI
// code page is then an older one (1252 for Wine's English locales), as on Windows before 10
// version 1903: a name is passed exactly or not at all, never best-fit into another file's name.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ui/FileNames.h"

namespace {

TEST(FileNames, ExactlyOrNotAtAllInAnOlderCodePage) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 1252";
  struct Case {
    std::wstring name;
    bool converts;
    std::string narrow;
  };
  const Case cases[] = {
      {L"", true, ""},
      {L"C:\\data\\ab.bin", true, "C:\\data\\ab.bin"},
      {L"caf\x00E9.bin", true, "caf\xE9.bin"},
      {L"\x03A9.bin", false, ""},        // best fit: "O.bin"
      {L"\x03B1.bin", false, ""},        // best fit: "a.bin"
      {L"\x65E5\x672C.bin", false, ""},  // "??.bin"
      {std::wstring(L"x") + wchar_t{0xD800} + L".bin", false, ""},
  };
  for (const Case& c : cases) {
    std::string narrow = "not touched";
    EXPECT_EQ(ToFileName(c.name, narrow), c.converts) << c.narrow;
    EXPECT_EQ(narrow, c.narrow);
  }
  EXPECT_EQ(FromAnsi("caf\xE9: No such file"), L"caf\x00E9: No such file");
}

}  // namespace
