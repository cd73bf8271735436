// Reads a whole file for tests that compare what was written.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

/// The bytes of the file at `path`; empty when it cannot be opened.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace test_support
