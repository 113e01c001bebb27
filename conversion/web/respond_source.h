// NAME_respond: the answer to a request for a path of a --web index, in C that compiles as C89
// and as C++, allocates nothing and keeps no state, so that any server (or firmware) can call it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// The names the helper takes beside the index's own: its struct tag, its function and the
// static functions it calls.
std::vector<std::string> ResponseSymbols(std::string_view name);

// For the header: struct NAME_response and NAME_respond's prototype.
std::string ResponseDeclarations(std::string_view name);

// For the output (after the index's table and NAME_find): the function. `longestKey` bounds the
// path it decodes, so that its buffer has a size known here.
std::string ResponseDefinitions(std::string_view name, size_t longestKey);

}  // namespace web
