// The plug-in's version numbers, made from the build's three version texts.
#pragma once

#include <cstdint>
#include <string_view>

namespace kerrow::version {

/// The decimal value of the text, or 0 when it is not a decimal whole number.
constexpr int64_t convert(std::string_view text) {
  if (text.empty() || text.size() > 18) return 0;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

inline constexpr std::string_view kMajor = TC_KERROW_VERSION_MAJOR;
inline constexpr std::string_view kMinor = TC_KERROW_VERSION_MINOR;
inline constexpr std::string_view kBuild = TC_KERROW_VERSION_BUILD;

inline constexpr int64_t Major = convert(kMajor);
inline constexpr int64_t Minor = convert(kMinor);
inline constexpr int64_t Build = convert(kBuild);

}  // namespace kerrow::version
