// Paths and the UTF-8 text the program keeps them as, written with the platform's
// separators. On Windows a path built from a plain std::string takes the bytes in the
// system's code page, so every crossing goes through here.
// And the tidy form of a path, for telling whether two name the same place.
#pragma once

#include <filesystem>
#include <string>

namespace pelnor {

// With the platform's separators: Qt writes "C:/x" on Windows, where a user reads "C:\x".
inline std::filesystem::path pathFromText(const std::string& utf8) {
  std::filesystem::path path(std::u8string(utf8.begin(), utf8.end()));
  path.make_preferred();
  return path;
}

inline std::string pathText(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

// A path without "." or ".." and without a trailing separator, for comparing places.
inline std::filesystem::path tidyPath(const std::filesystem::path& path) {
  std::filesystem::path normal = path.lexically_normal();
  if (!normal.has_filename() && normal.has_parent_path()) normal = normal.parent_path();
  return normal;
}

}  // namespace pelnor
