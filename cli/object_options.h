// The command line's part for the object form: its target, and the names it writes by default.
#pragma once

#include <string>
#include <string_view>

#include "cli/options.h"

// Takes `--target NAME`; an error message (listing the known targets) when it is not known.
std::string ReadTarget(std::string_view name, BuildOptions& build);

// Takes `--visibility default|hidden`; an error message otherwise.
std::string ReadVisibility(std::string_view value, CommandLine& line);

// Once every argument is read: --target and --visibility only with the object form; without -o,
// hex.o (hex.obj for Windows); without --header, the declarations beside the object (hex.o gives
// hex.h), as C and C++ see the data only through them; with --index, its C source beside the object
// (hex.o gives hex.index.c). An error message, or empty.
std::string ObjectDefaults(CommandLine& line, bool outputGiven);
