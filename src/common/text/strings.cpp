/*
 * Cuts, splits and quotes text byte by byte, and compares it without regard to case by code point.
 * The cutting functions return views into the caller's text, which must outlive them, while
 * SplitCopy and Fields return strings of their own. The two comparisons first decode both sides
 * with the runes helper, then map each code point through utf8proc, so their cost includes two
 * temporary vectors.
 */
#include "common/text/strings.hpp"

#include <utf8proc.h>

#include <vector>

namespace text {
namespace {

// Code points of UTF-8 text; a byte that starts no valid sequence stands for itself, apart from every
// code point.
std::vector<utf8proc_int32_t> runes(std::string_view s) {
  std::vector<utf8proc_int32_t> out;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
  auto left = static_cast<utf8proc_ssize_t>(s.size());
  while (left > 0) {
    utf8proc_int32_t rune = 0;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &rune);
    if (n <= 0) {
      // Maps the byte to a negative number, which no code point has: 0xFF becomes -256. Two
      // invalid bytes are then equal just when they are the same byte.
      rune = -static_cast<utf8proc_int32_t>(*p) - 1;
      n = 1;
    }
    out.push_back(rune);
    p += n;
    left -= n;
  }
  return out;
}

// Negative values are raw bytes from runes and must not reach utf8proc's case tables.
utf8proc_int32_t lowerRune(utf8proc_int32_t r) { return r < 0 ? r : utf8proc_tolower(r); }
utf8proc_int32_t upperRune(utf8proc_int32_t r) { return r < 0 ? r : utf8proc_toupper(r); }

char lowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upperASCII(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view Trim(std::string_view s, std::string_view cutset) {
  const size_t first = s.find_first_not_of(cutset);
  if (first == std::string_view::npos) return {};
  // Some byte outside the cutset exists here, so find_last_not_of cannot fail.
  return s.substr(first, s.find_last_not_of(cutset) - first + 1);
}

std::string_view TrimRight(std::string_view s, std::string_view cutset) {
  const size_t last = s.find_last_not_of(cutset);
  return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t at; (at = s.find(sep, start)) != std::string_view::npos; start = at + 1) {
    parts.push_back(s.substr(start, at - start));
  }
  // The rest after the last separator is added even when empty, so "a," gives "a" and "".
  parts.push_back(s.substr(start));
  return parts;
}

std::vector<std::string> SplitCopy(std::string_view s, char sep) {
  std::vector<std::string> parts;
  for (std::string_view part : Split(s, sep)) parts.emplace_back(part);
  return parts;
}

std::vector<std::string> Fields(std::string_view s) {
  std::vector<std::string> words;
  size_t at = 0;
  while ((at = s.find_first_not_of(kASCIISpace, at)) != std::string_view::npos) {
    const size_t end = s.find_first_of(kASCIISpace, at);
    words.emplace_back(s.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    // The last word reached the end of the text, and there is no position left to search from.
    if (end == std::string_view::npos) break;
    at = end;
  }
  return words;
}

std::string ToLowerASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerASCII(c);
  return out;
}

std::string ToUpperASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperASCII(c);
  return out;
}

std::string CapitalizeASCII(std::string_view s) {
  std::string out(s);
  if (!out.empty()) out[0] = upperASCII(out[0]);
  return out;
}

std::string QuoteSimple(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool EqualFold(std::string_view a, std::string_view b) {
  const auto ra = runes(a);
  const auto rb = runes(b);
  // Code points are counted, not bytes, because letters that differ only in case can differ in
  // length: the Kelvin sign takes three bytes and its lower-case k takes one.
  if (ra.size() != rb.size()) return false;
  for (size_t i = 0; i < ra.size(); ++i) {
    // Both mappings are needed: final and ordinary small sigma stay different when lowered but
    // share one capital.
    if (ra[i] != rb[i] && lowerRune(ra[i]) != lowerRune(rb[i]) && upperRune(ra[i]) != upperRune(rb[i])) return false;
  }
  return true;
}

bool EqualLowered(std::string_view a, std::string_view b) {
  const auto ra = runes(a);
  const auto rb = runes(b);
  if (ra.size() != rb.size()) return false;
  for (size_t i = 0; i < ra.size(); ++i) {
    // Stricter than EqualFold, since a match in upper case alone is not enough: the two small
    // sigmas differ here.
    if (lowerRune(ra[i]) != lowerRune(rb[i])) return false;
  }
  return true;
}

}  // namespace text
