// Masking of known secret values in a text, with their JSON and XML spellings.
#include "common/text/known_values.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace text {
namespace {

std::string jsonSpelling(std::string_view value, bool htmlSafe) {
  std::string out;
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || (htmlSafe && (c == '<' || c == '>' || c == '&'))) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

std::string xmlSpelling(std::string_view value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string MaskKnownValues(std::string_view text, std::span<const std::string> values, std::string_view mask) {
  std::vector<std::string> spellings;
  for (const std::string& value : values) {
    if (value.size() < kShortestMaskedValue) continue;
    for (std::string spelt : {value, jsonSpelling(value, false), jsonSpelling(value, true), xmlSpelling(value)}) {
      spellings.push_back(std::move(spelt));
    }
  }
  if (spellings.empty()) return std::string(text);
  std::sort(spellings.begin(), spellings.end(),
            [](const std::string& a, const std::string& b) { return a.size() != b.size() ? a.size() > b.size() : a < b; });
  spellings.erase(std::unique(spellings.begin(), spellings.end()), spellings.end());
  std::string out;
  std::size_t copied = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto found = std::find_if(spellings.begin(), spellings.end(),
                                    [&](const std::string& s) { return text.substr(at).starts_with(s); });
    if (found == spellings.end()) {
      ++at;
      continue;
    }
    out.append(text.substr(copied, at - copied));
    out += mask;
    at += found->size();
    copied = at;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace text
