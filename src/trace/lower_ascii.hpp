// ASCII lower-casing of names compared without regard to case (internal to trace).
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace trace {

inline std::string lowerASCII(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace trace
