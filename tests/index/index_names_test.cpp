// The arrays' names under an index: readable where the folder allows, distinct and valid always.
// The hashes below are FNV-1a of the key, worked out apart from this code.
#include "conversion/index/index_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "conversion/conversion.h"

namespace {

struct NamesCase {
  std::vector<std::string> keys;
  std::vector<std::string> expected;
  std::string prefix;
  bool sizeSymbols = false;
  std::vector<std::string> taken;
};

TEST(IndexNames, ReadableUnlessTwoKeysOrAHazardMeetIt) {
  const NamesCase cases[] = {
      // No clash: today's names.
      {{"css/main.css", "index.html", "img/a.png"}, {"css_main_css", "index_html", "img_a_png"}},
      {{"9lives", "a b"}, {"_lives", "a_b"}},
      {{"9lives"}, {"p_9lives"}, "p_"},
      {{"-"}, {"_"}},
      // Paths that differ only in bytes that become '_': every key of the clash is suffixed.
      {{"fr-FR.json", "fr_FR.json"}, {"fr_FR_json_3a2f64a0", "fr_FR_json_42c1a6d6"}},
      {{"d/e", "d_e", "other"}, {"d_e_e5068aa3", "d_e_c48f96f3", "other"}},
      {{"\xC3\xA9.txt", "\xC3\xBC.txt"}, {"x___txt_33d924a7", "x___txt_e401ec6c"}},
      // Reserved at the start: the hash alone cannot mend it, an 'x' does.
      {{"\xC3\xBCn\xC3\xAF/a"}, {"x__n___a_1f3becee"}},
      {{"\xC3\xBCn\xC3\xAF/a"}, {"p___n___a"}, "p_"},
      {{"_"}, {"_"}},
      {{"_"}, {"x__da0c196e"}, "", true},  // its size symbol would be __size
      // A keyword, a library name, a name of the index's.
      {{"int", "main"}, {"int_95e97e5e", "main_ea90e208"}},
      {{"site_files"}, {"site_files_f9eec8ca"}, "", false, {"site_files"}},
      // A size symbol is a name too: a's is a_size, which the other file gives.
      {{"a", "a_size"}, {"a", "a_size"}},
      {{"a", "a_size"}, {"a_e40c292c", "a_size_ca13ee38"}, "", true},
      // A name past 1000 characters is cut there and takes the hash, so MSVC compiles it.
      {{std::string(3000, 'a')}, {std::string(1000, 'a') + "_12d25add"}},
      {{std::string(1000, 'a')}, {std::string(1000, 'a')}},
      // A file named as another's suffixed name keeps its own; the other takes the next round.
      {{"d/e", "d_e", "d_e_e5068aa3"}, {"d_e_e5068aa3_2", "d_e_c48f96f3", "d_e_e5068aa3"}},
  };
  for (const NamesCase& c : cases) {
    EXPECT_EQ(index_names::Names(c.keys, c.prefix, c.sizeSymbols, c.taken), c.expected)
        << "first key: " << c.keys[0];
  }
}

// Random sets of keys (any byte but NUL in a component, shared prefixes, long components):
// every name is an identifier NameHazard() accepts, and no two symbols are one.
TEST(IndexNames, AnySetOfKeysGivesDistinctValidNames) {
  std::mt19937 random(22);
  const std::string alphabet[] = {"a", "A", "_", "-", ".", "1", " ", "\xC3\xA9", "\xFF", "\n"};
  for (int round = 0; round < 300; ++round) {
    std::set<std::string> keys;
    const size_t count = 1 + random() % 40;
    while (keys.size() < count) {
      std::string key = keys.empty() || random() % 2 ? "" : *keys.begin();
      const size_t parts = 1 + random() % 3;
      for (size_t part = 0; part < parts; ++part) {
        if (!key.empty()) key += '/';
        const size_t length = random() % 8 == 0 ? 255 : 1 + random() % 4;
        for (size_t i = 0; i < length; ++i) {
          const char byte = static_cast<char>(1 + random() % 255);
          key += random() % 4 != 0 ? alphabet[random() % std::size(alphabet)]
                 : byte == '/'     ? std::string("\x01")
                                   : std::string(1, byte);
        }
      }
      keys.insert(key);
    }
    const std::vector<std::string> list(keys.begin(), keys.end());
    const bool sizes = random() % 2 != 0;
    const std::string prefix = random() % 3 == 0 ? "p_" : "";
    const std::vector<std::string> names = index_names::Names(list, prefix, sizes, {"x_count"});
    ASSERT_EQ(names.size(), list.size());
    std::set<std::string> symbols{"x_count"};
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_TRUE(IsIdentifier(names[i])) << names[i];
      EXPECT_LT(names[i].size() + 5, 2048u) << names[i];  // MSVC's longest, with _size
      EXPECT_EQ(NameHazard(names[i]), "") << names[i];
      EXPECT_TRUE(symbols.insert(names[i]).second) << "twice: " << names[i];
      if (sizes) {
        EXPECT_TRUE(symbols.insert(names[i] + "_size").second) << names[i] << "_size";
      }
    }
  }
}

}  // namespace
