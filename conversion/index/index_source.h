// The index of a job's inputs by path: its declarations for the header, its table and look-up
// for the output, and a depfile naming what the output was made from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion.h"

namespace index_source {

// The key of an input: its path relative to `root`, '/'-separated, lexically (links are not
// resolved). False, with `error` set, for standard input and for a path outside the root.
bool Key(const std::string& input, const std::string& root, std::string& key, std::string& error);

// The symbols the index adds beside the arrays: the struct tag, the table, the count, the
// look-up and the C++ views; with `web`, the response helper's too.
std::vector<std::string> Symbols(std::string_view name, bool web = false);

// The table (sorted by key, byte-wise) of the arrays written, then the count and the look-up,
// for the end of the output: build.indexKeys holds the key of each of build.names (inputs that
// were skipped have no array and so no entry). Compressed entries also hold the stored size and
// method; with --web, entries hold what a server sends, and NAME_respond follows.
std::string Definitions(const BuildOptions& build, const std::vector<WrittenArray>& arrays);

// For the object form: a C source of the header's include and the Definitions, so that the
// object needs no relocations (the table points at the arrays) and no code.
std::string Source(const BuildOptions& options, const std::vector<WrittenArray>& arrays);

// The declarations, after the arrays' own, in a guard of their own. Compressed, an entry's
// `size` is the file's own and `stored` the length of `data`, as `method` stores it. With
// --web, `data` is the file as it is, and the gzip variant, type, ETags and date follow.
std::string Declarations(const BuildOptions& build);

// A Make/Ninja dependency file: `target` depends on every input and folder; every input and
// folder also gets a rule of its own with nothing to do, so that a removed one does not stop
// make. Paths are spelled so that make and ninja read back the same bytes; false, with `error`
// naming the path, for one that cannot be (a line break, a quote, a ';', a trailing '\').
bool Depfile(const std::string& target, const std::vector<std::string>& inputs,
             const std::vector<std::string>& folders, std::string& text, std::string& error);

}  // namespace index_source
