// Compares each embedded array with the file it came from, as the file is now.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "assets.h"

namespace {

// A file that cannot be opened leaves `in` failed and is reported as differing, with 0 bytes read.
int Check(const char* name, const unsigned char* data, size_t size) {
  std::ifstream in(name, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in || file != std::string(reinterpret_cast<const char*>(data), size)) {
    std::fprintf(stderr, "%s: %zu bytes embedded differ from its %zu bytes\n", name, size,
                 file.size());
    return 1;
  }
  // Beyond matching bytes, the array must have a zero byte just after its last one and start on a
  // 16-byte boundary.
  if (data[size] != 0 || reinterpret_cast<std::uintptr_t>(data) % 16 != 0) {
    std::fprintf(stderr, "%s: not terminated or not aligned\n", name);
    return 1;
  }
  std::printf("%s: %zu bytes, as embedded\n", name, size);
  return 0;
}

}  // namespace

// | rather than || runs both checks, so each file is reported; either failing gives status 1.
int main() {
  return Check(DATA_DIR "/greeting.txt", asset_greeting, asset_greeting_size) |
         Check(DATA_DIR "/pixels.bin", asset_pixels, asset_pixels_size);
}
