// The whole content of a file as bytes, for tests that look at what was
// written. A missing or unreadable file reads as the empty text.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dz::test {

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace dz::test
