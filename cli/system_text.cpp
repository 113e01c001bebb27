#include "cli/system_text.h"

#include <cstdio>

#ifdef _WIN32

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include "conversion/files/file_io.h"

bool ProgramArguments(int, char**, std::vector<std::string>& arguments, std::string& error) {
  // main's argv holds the arguments in the ANSI code page, where a character it lacks becomes a
  // best-fit look-alike (Ω as O) or '?': the wide command line has them as given.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    error = file_io::LastError();
    return false;
  }
  arguments.clear();
  bool exact = true;
  for (int i = 1; i < count && exact; ++i) {
    std::string narrow;
    exact = file_io::ToSystemName(wide[i], narrow);
    if (exact) {
      arguments.push_back(std::move(narrow));
    } else {
      error = "argument " + std::to_string(i) +
              " cannot be passed on exactly: it is not valid UTF-16, or it holds a character"
              " that the system's code page lacks";
    }
  }
  LocalFree(wide);
  return exact;
}

void WriteError(const std::string& text) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(error, &mode)) {
    // A console shows its own code page's bytes (an OEM one, not UTF-8): give it the characters.
    const std::wstring wide = file_io::FromSystemText(text);
    DWORD written = 0;
    std::fflush(stderr);
    if (WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) {
      return;
    }
  }
  std::fputs(text.c_str(), stderr);
}

#else

bool ProgramArguments(int argc, char** argv, std::vector<std::string>& arguments, std::string&) {
  arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  return true;
}

void WriteError(const std::string& text) { std::fputs(text.c_str(), stderr); }

#endif
