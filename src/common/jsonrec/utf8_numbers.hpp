// Text helpers shared by the reader and the writer of the codec: UTF-8 decoding and number forms.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace jsonrec::detail {

struct Rune {
  int value;          // -1 for a byte that starts no valid UTF-8 sequence
  std::size_t size;   // bytes taken (1 for an invalid byte)
};

/// Decodes the UTF-8 sequence at the start of `s` (not empty): overlong
/// forms, surrogates and truncated sequences are invalid, one byte at a time.
inline Rune DecodeRune(std::string_view s) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(0);
  if (c < 0x80) return {c, 1};
  auto cont = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return i < s.size() && b(i) >= lo && b(i) <= hi;
  };
  if (c >= 0xC2 && c <= 0xDF) {
    if (cont(1)) return {((c & 0x1F) << 6) | (b(1) & 0x3F), 2};
  } else if (c >= 0xE0 && c <= 0xEF) {
    unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;
    unsigned char hi = c == 0xED ? 0x9F : 0xBF;
    if (cont(1, lo, hi) && cont(2)) return {((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F), 3};
  } else if (c >= 0xF0 && c <= 0xF4) {
    unsigned char lo = c == 0xF0 ? 0x90 : 0x80;
    unsigned char hi = c == 0xF4 ? 0x8F : 0xBF;
    if (cont(1, lo, hi) && cont(2) && cont(3)) {
      return {((c & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F), 4};
    }
  }
  return {-1, 1};
}

void AppendRune(std::string& out, int rune);

/// A double as JSON text: shortest form, exponent form below 1e-6 and from 1e21
/// ("1e-7", "1e+21"); "null" for NaN and infinities, which JSON cannot hold.
std::string FormatFloat(double value);

}  // namespace jsonrec::detail
