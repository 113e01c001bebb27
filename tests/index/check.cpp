// The same look-up from C++, through the string_view and span views of an entry.
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tree.h"

// Takes the manifest (one path per line) and the folder those paths are relative to; exits 0 if
// all checks pass, 1 on any failure, 2 on a wrong argument count.
int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::ifstream manifest(argv[1], std::ios::binary);
  std::string path;
  size_t listed = 0;
  int failures = 0;
  // Counts every failure but prints only the first 20.
  const auto fail = [&failures](const char* what, const std::string& which) {
    if (++failures <= 20) std::cerr << "check.cpp: " << what << ": '" << which << "'\n";
  };
  while (std::getline(manifest, path)) {
    ++listed;
    const tree_file* entry = tree_find(path.c_str());
    if (entry == nullptr) {
      fail("not found", path);
      continue;
    }
    std::ifstream file(std::string(argv[2]) + "/" + path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (tree_view(*entry) != bytes) fail("bytes differ (string_view)", path);
#if __cplusplus >= 202002L
    const auto span = tree_bytes(*entry);
    // The memcmp is skipped for an empty file, whose sizes already agree.
    if (span.size() != bytes.size() ||
        (!bytes.empty() && std::memcmp(span.data(), bytes.data(), bytes.size()) != 0)) {
      fail("bytes differ (span)", path);
    }
#endif
    // For "a/b.txt" the probes are "a/b.tx", "a/b.txtx", "./a/b.txt", "/a/b.txt" and "a/b.txt/",
    // none of which may be found.
    for (const std::string& near :
         {path.substr(0, path.size() - 1), path + "x", "./" + path, "/" + path, path + "/"}) {
      if (tree_find(near.c_str()) != nullptr) fail("found, though absent", near);
    }
  }
  // Every listed path was found, so an equal count means the table holds nothing else.
  if (listed != tree_count) fail("count differs from the manifest", std::to_string(listed));
  std::cout << "check.cpp: " << listed << " entries, " << failures << " failures\n";
  return failures == 0 ? 0 : 1;
}
