// Hexadecimal digits: the digit sets of the number and string conversions, and the one reading of digits that
// every decoder of escapes uses (\xHH, \uXXXX, %HH, &#xH;).
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

inline constexpr std::string_view kLowerHex = "0123456789abcdef";
inline constexpr std::string_view kUpperHex = "0123456789ABCDEF";

/// The value of a hexadecimal digit in either case, or -1.
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// The number the first `digits` bytes of `s` spell as hexadecimal digits (at most 8), or -1 when `s` is
/// shorter or one of them is no digit.
constexpr long HexNumber(std::string_view s, std::size_t digits) {
  if (s.size() < digits) return -1;
  long n = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const int d = HexDigit(s[i]);
    if (d < 0) return -1;
    n = n * 16 + d;
  }
  return n;
}

}  // namespace text
