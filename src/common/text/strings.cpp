#include "common/text/strings.hpp"

namespace text {
namespace {

char lowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upperASCII(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view Trim(std::string_view s, std::string_view cutset) {
  const size_t first = s.find_first_not_of(cutset);
  if (first == std::string_view::npos) return {};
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

}  // namespace text
