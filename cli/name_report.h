// The rule for names told once per problem: many inputs giving one name, or one input given many
// times, make one line with a count, not a line per input (20,000 copies of a file would
// otherwise print 20,000 lines).
#pragma once

#include <string>
#include <vector>

// What NameProblems() finds, in its words where two inputs are concerned; the problems in the
// order their first input comes. With `methodSymbols` (--compress), NAME_method is claimed too.
std::vector<std::string> GroupedNameProblems(const std::vector<std::string>& inputs,
                                             const std::vector<std::string>& names,
                                             bool sizeSymbols, bool methodSymbols = false);
