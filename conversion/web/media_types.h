// The Content-Type of a file from its extension: a built-in table of the types web pages use,
// before which a table in the format of the system's mime.types may come.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

// Extension (lower case, no dot) and type.
using MediaTypes = std::vector<std::pair<std::string, std::string>>;

// The type of `path` (its last component's extension, compared case-insensitively): from
// `first`, else the built-in table, else "application/octet-stream". Text types carry
// "; charset=utf-8", which browsers otherwise guess.
std::string MediaTypeOf(std::string_view path, const MediaTypes& first);

// The entries of a mime.types text ("type ext ext ...", '#' to the end of a line), in order;
// false with `error` naming the line where one is not a type ("major/minor", no quotes or
// controls, which would break the C string or the header it becomes).
bool ReadMediaTypes(std::string_view text, MediaTypes& types, std::string& error);

}  // namespace web
