// The text around the data lines: what precedes the first array, each array's opening and
// closing lines, and the header of declarations. With no build option, the classic format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion/text/output_style.h"

namespace declarations {

// "char", "unsigned char", "signed char" or "uint8_t".
const char* TypeName(ElementType type);

// Includes, the alignment macro and guards, once before the first array; empty by default.
std::string Preamble(const OutputStyle& style);

// What follows the last array: the end of what the preamble began; empty by default.
std::string Trailer(const OutputStyle& style);

// The length of the array declared for `size` input bytes: one more for the terminator, and one
// 0 byte for an empty input with any option for builds, as ISO C and C++ have no arrays of zero
// elements (the size symbol still says 0).
unsigned long long DeclaredLength(const BuildOptions& build, unsigned long long size);

// The line that opens an array of `size` input bytes (the string form declares its length).
std::string Opening(const OutputStyle& style, std::string_view name, std::string_view path,
                    unsigned long long size);

// What follows the last data line: the terminator, the closing, the size symbol.
std::string Closing(const OutputStyle& style, std::string_view name, unsigned long long size);

// An upper bound of Closing's length for names of `nameSize` bytes.
size_t MaxClosingSize(size_t nameSize);

// The arrays' part of the header of declarations (see DeclarationHeader): include guard,
// `extern "C"` for C++, one `extern` declaration per array (with its exact length) and size
// symbol. What else the header declares (an index) follows it, in a guard of its own.
std::string ArrayHeader(const BuildOptions& options, const std::vector<WrittenArray>& arrays,
                        std::string_view headerPath);

}  // namespace declarations
