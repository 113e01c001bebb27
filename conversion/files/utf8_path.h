#pragma once

#include <filesystem>
#include <string>

// Paths are spelled in UTF-8 throughout, on every system. A std::filesystem::path made from a
// narrow string reads it in the C library's narrow encoding instead (byte for byte on Windows), so
// paths cross into and out of std::filesystem through these alone.
inline std::filesystem::path FromUtf8(const std::string& path) {
  return std::filesystem::u8path(path);
}
inline std::string ToUtf8(const std::filesystem::path& path) { return path.u8string(); }
// With '/' between the names, as an include line or an index's key spells a path.
inline std::string ToGenericUtf8(const std::filesystem::path& path) {
  return path.generic_u8string();
}
