// A built-in plug-in's version numbers from the build's version texts.
#pragma once

#include <cstdint>
#include <string_view>

namespace plugincommon {

/// The decimal value of the text, or 0 when it is not a decimal whole number (empty, a sign, any other
/// character, or more than 18 digits).
constexpr int64_t VersionNumber(std::string_view text) {
  if (text.empty() || text.size() > 18) return 0;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace plugincommon
