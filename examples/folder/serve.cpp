// serve_cxx PATH...: the same from C++, through the std::string_view of each entry.
#include <iostream>
#include <string>

#include "site.h"

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const site_file* file = site_find(argv[i]);
    if (file == nullptr) {
      std::cerr << "serve_cxx: " << argv[i] << ": not found\n";
      status = 1;
      continue;
    }
    std::cout << site_view(*file);
  }
  return status;
}
