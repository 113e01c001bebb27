// Names and other text given by the user, made safe to show on a terminal: a file name holding
// an escape sequence or a line break would otherwise act on the terminal or forge a line.
// Shown as GNU ls and coreutils show them, in the shell's own quoting: 'esc'$'\033''[31m.bin'.
#pragma once

#include <string>
#include <string_view>

// `name` as it is, or, when it holds a control character (or bytes that are no UTF-8), quoted
// with those characters escaped, for a place where the name stands bare ("quorvel: NAME: ...").
std::string Shown(std::string_view name);

// `text`, a message whose user-given parts stand in single quotes, with each run of control
// characters (line breaks included) turned into '$'\...'' so that the quotes around it give
// the shell's spelling of the name.
std::string EscapedInQuotes(std::string_view text);
