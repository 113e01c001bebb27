// The arrays' names when an index finds the files by path: the user never types them, so they
// are made distinct and valid whatever the paths hold, rather than refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace index_names {

// One name per key (keys are distinct). A key's readable name is `prefix` and the key with
// every byte a C identifier cannot hold there, '/' included, turned into '_'; a folder without
// clashes keeps those. A key whose readable name another key also gives (as its name or, with
// `sizeSymbols`, its NAME_size), or that NameHazard() objects to, or that is one of `taken`
// (the index's own symbols), gets the readable name, '_' and the FNV-1a hash of the key in 8
// hex digits, with an 'x' in front where the name would still be reserved. Should that be taken
// too (a hash collision, a file named so), "_2", "_3"... follow the hash, keys taken in byte-wise
// order. A readable name of more than 1000 characters is cut to those and takes the hash too.
// Every name and size symbol is then distinct and NameHazard() has nothing to say.
std::vector<std::string> Names(const std::vector<std::string>& keys, std::string_view prefix,
                               bool sizeSymbols, const std::vector<std::string>& taken);

// The key's readable name, as above.
std::string ReadableName(std::string_view key, std::string_view prefix);

}  // namespace index_names
