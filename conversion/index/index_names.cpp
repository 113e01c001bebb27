#include "conversion/index/index_names.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>

#include "conversion/conversion.h"

namespace index_names {
namespace {

// Longer readable names are cut, and take the hash: with it, "_2", an 'x' and "_size", a name
// stays far below the 2047 characters of MSVC's identifiers.
constexpr size_t kLongestReadable = 1000;

// FNV-1a, 32 bits: the same key gives the same suffix on every machine and in every run.
std::string Hash(std::string_view key) {
  uint32_t hash = 2166136261u;
  for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(hash));
  return digits;
}

std::vector<std::string> SymbolsOf(const std::string& name, bool sizeSymbols) {
  if (!sizeSymbols) return {name};
  return {name, name + "_size"};
}

}  // namespace

std::string ReadableName(std::string_view key, std::string_view prefix) {
  std::string flat(key);
  // ArrayName keeps only the last component; the whole key is the name here.
  std::replace(flat.begin(), flat.end(), '/', '_');
  std::replace(flat.begin(), flat.end(), '\\', '_');
  // ArrayName reads "-" as standard input.
  return flat == "-" ? std::string(prefix) + "_" : ArrayName(flat, prefix);
}

std::vector<std::string> Names(const std::vector<std::string>& keys, std::string_view prefix,
                               bool sizeSymbols, const std::vector<std::string>& taken) {
  std::vector<std::string> names(keys.size());
  std::map<std::string, size_t> uses;
  for (size_t i = 0; i < keys.size(); ++i) {
    names[i] = ReadableName(keys[i], prefix);
    for (const std::string& symbol : SymbolsOf(names[i], sizeSymbols)) ++uses[symbol];
  }
  std::set<std::string> used(taken.begin(), taken.end());
  const auto fits = [&](const std::string& name) {
    for (const std::string& symbol : SymbolsOf(name, sizeSymbols)) {
      if (used.count(symbol) != 0 || !NameHazard(symbol).empty()) return false;
    }
    return true;
  };
  // The readable names first, so that a key's own never depends on the suffixes of others.
  std::vector<size_t> suffixed;
  for (size_t i = 0; i < keys.size(); ++i) {
    // Deep paths of long names: MSVC takes identifiers of up to 2047 characters.
    bool alone = names[i].size() <= kLongestReadable;
    for (const std::string& symbol : SymbolsOf(names[i], sizeSymbols)) {
      alone = alone && uses[symbol] == 1;
    }
    if (alone && fits(names[i])) {
      for (std::string& symbol : SymbolsOf(names[i], sizeSymbols)) used.insert(std::move(symbol));
    } else {
      suffixed.push_back(i);
    }
  }
  std::sort(suffixed.begin(), suffixed.end(),
            [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  for (const size_t i : suffixed) {
    const std::string base = names[i].substr(0, kLongestReadable) + "_" + Hash(keys[i]);
    // Each round's candidate differs from every other's, so some round finds a free one.
    for (size_t round = 1;; ++round) {
      std::string name = round == 1 ? base : base + "_" + std::to_string(round);
      if (!NameHazard(name).empty()) name.insert(0, "x");
      if (fits(name)) {
        for (std::string& symbol : SymbolsOf(name, sizeSymbols)) used.insert(std::move(symbol));
        names[i] = std::move(name);
        break;
      }
    }
  }
  return names;
}

}  // namespace index_names
