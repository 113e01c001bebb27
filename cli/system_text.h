// The command line's text as the system gives and shows it: on Windows the arguments arrive as
// UTF-16 and the console shows UTF-16, while the core takes names in the ANSI code page (UTF-8
// under the program's manifest); elsewhere both are bytes, passed on as they are.
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name. On Windows from the wide command line, each converted
// exactly; false, with `error`, when one cannot be (never a look-alike name).
bool ProgramArguments(int argc, char** argv, std::vector<std::string>& arguments,
                      std::string& error);

// Writes `text` to standard error, so that names show as they are in a console too.
void WriteError(const std::string& text);
