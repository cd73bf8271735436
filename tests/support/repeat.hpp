// Builds long or deeply nested inputs from one repeated piece.
#pragma once

#include <cstddef>
#include <string>

namespace test_support {

/// `piece` written `times` times in a row.
inline std::string Repeat(const std::string& piece, int times) {
  std::string out;
  if (times > 0) out.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace test_support
