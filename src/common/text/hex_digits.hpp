// Hexadecimal digit sets shared by the number and string conversions (internal to common/text).
#pragma once

#include <string_view>

namespace text {

inline constexpr std::string_view kLowerHex = "0123456789abcdef";
inline constexpr std::string_view kUpperHex = "0123456789ABCDEF";

}  // namespace text
