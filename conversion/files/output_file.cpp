/*
 * Shared by both systems: names for temporaries and a whole-text write, made in order when written
 * through and at offset 0 otherwise.
 */
#include "conversion/files/output_file.h"

#include <atomic>
#include <chrono>
#include <cstdio>

std::string OutputFile::TemporaryName() {
  static std::atomic<unsigned long long> counter{0};
  const auto seed =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  char name[32];
  // The mask keeps six hex digits, so the name always fits in 32 bytes.
  std::snprintf(name, sizeof name, ".quorvel-%06llx.tmp",
                (seed + ++counter * 0x9E3779B97F4A7C15ull) & 0xFFFFFF);
  return name;
}

bool OutputFile::WriteWhole(std::string_view text) {
  const bool written = InOrder() ? file_io::WriteFull(m_file, text.data(), text.size())
                                 : file_io::WriteAt(m_file, text.data(), text.size(), 0);
  return written || Fail();
}
