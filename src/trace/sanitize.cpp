// Masking of secrets in traced text: credential header lines, form and query fields, JSON values
// of credential keys and private-key blocks.
#include <re2/re2.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>

#include "trace/trace.hpp"

namespace trace {
namespace {

// Replaces every non-overlapping match, left to right. `replace` gets the groups (group 0 is the
// whole match) and returns the replacement, or nullopt to keep the text and go on scanning at
// `resume` bytes into the match.
using Replacer = std::function<std::optional<std::string>(std::span<const std::string_view> groups, size_t& resume)>;

std::string replaceAll(std::string_view input, const RE2& re, const Replacer& replace) {
  const int n = re.NumberOfCapturingGroups() + 1;
  std::vector<re2::StringPiece> pieces(static_cast<size_t>(n));
  std::vector<std::string_view> groups(static_cast<size_t>(n));
  std::string out;
  size_t pos = 0;
  size_t copied = 0;
  while (pos <= input.size() && re.Match(re2::StringPiece(input.data(), input.size()), pos, input.size(), RE2::UNANCHORED, pieces.data(), n)) {
    for (size_t k = 0; k < pieces.size(); ++k) groups[k] = std::string_view(pieces[k].data(), pieces[k].size());
    size_t start = static_cast<size_t>(groups[0].data() - input.data());
    size_t end = start + groups[0].size();
    size_t resume = groups[0].size();
    if (std::optional<std::string> replacement = replace(groups, resume)) {
      out.append(input.substr(copied, start - copied));
      out += *replacement;
      copied = end;
    }
    pos = start + std::max<size_t>(resume, 1);
  }
  out.append(input.substr(copied));
  return out;
}

std::string lowerASCII(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Whether a field or key name names a secret. "token_type" names none.
bool isSecretName(std::string_view name) {
  std::string lower = lowerASCII(name);
  for (size_t at; (at = lower.find("token_type")) != std::string::npos;) lower.erase(at, 10);
  static constexpr std::string_view kWords[] = {"password", "passwd",  "token",      "secret",
                                                "apikey",   "api_key", "api-key",    "passcode",
                                                "refresh",  "private_key", "privatekey", "credential"};
  return std::any_of(std::begin(kWords), std::end(kWords),
                     [&](std::string_view w) { return lower.find(w) != std::string::npos; });
}

// The end of the JSON value starting at `pos` when it is a string, a number, an object or an
// array; nullopt for literals (true, false, null) and for unterminated values.
std::optional<size_t> jsonValueEnd(std::string_view s, size_t pos) {
  if (pos >= s.size()) return std::nullopt;
  char c = s[pos];
  if (c == '"') {
    for (size_t i = pos + 1; i < s.size(); ++i) {
      if (s[i] == '\\') {
        ++i;
      } else if (s[i] == '"') {
        return i + 1;
      }
    }
    return std::nullopt;
  }
  if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
    size_t i = pos + 1;
    while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || std::string_view("+-.eE").find(s[i]) != std::string_view::npos)) ++i;
    return i;
  }
  if (c == '{' || c == '[') {
    int depth = 0;
    for (size_t i = pos; i < s.size(); ++i) {
      char d = s[i];
      if (d == '"') {
        auto end = jsonValueEnd(s, i);
        if (!end) return std::nullopt;
        i = *end - 1;
      } else if (d == '{' || d == '[') {
        ++depth;
      } else if (d == '}' || d == ']') {
        if (--depth == 0) return i + 1;
      }
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::string maskHeaders(std::string_view input) {
  static const RE2 re(
      R"((?im)^(Authorization|Proxy-Authorization|Cookie|Set-Cookie|X-Auth[^\s:]*|[A-Za-z0-9_-]*(?:token|secret|api-?key|password|passcode)[A-Za-z0-9_-]*): .*)");
  return replaceAll(input, re, [](std::span<const std::string_view> g, size_t&) -> std::optional<std::string> {
    return std::string(g[1]) + ": " + std::string(kPrivateDataHidden);
  });
}

std::string maskFormFields(std::string_view input) {
  static const RE2 re(
      R"((?i)([A-Za-z0-9_.\-\[\]]*(?:password|passwd|token|secret|api[_-]?key|passcode|refresh|private_?key|credential)[A-Za-z0-9_.\-\[\]]*)=[^&]*(&|$))");
  return replaceAll(input, re, [](std::span<const std::string_view> g, size_t& resume) -> std::optional<std::string> {
    if (!isSecretName(g[1])) {
      resume = g[1].size() + 1;
      return std::nullopt;
    }
    return std::string(g[1]) + "=" + std::string(kPrivateDataHidden) + std::string(g[2]);
  });
}

std::string maskJSON(std::string_view input) {
  static const RE2 re(
      R"re((?i)"([^"]*(?:password|passwd|token|secret|api_?key|passcode|refresh|private_?key|credential)[^"]*|key)":\s*)re");
  // Values are scanned here, since objects and arrays need bracket matching.
  std::string out;
  size_t copied = 0;
  size_t pos = 0;
  re2::StringPiece pieces[2];
  while (pos < input.size() &&
         re.Match(re2::StringPiece(input.data(), input.size()), pos, input.size(), RE2::UNANCHORED, pieces, 2)) {
    std::string_view groups[2] = {std::string_view(pieces[0].data(), pieces[0].size()),
                                  std::string_view(pieces[1].data(), pieces[1].size())};
    size_t start = static_cast<size_t>(groups[0].data() - input.data());
    size_t valueStart = start + groups[0].size();
    std::optional<size_t> valueEnd;
    // A member named just "key" holds a private key in the certificate uploads.
    if (isSecretName(groups[1]) || lowerASCII(groups[1]) == "key") valueEnd = jsonValueEnd(input, valueStart);
    if (!valueEnd) {
      pos = start + 1;
      continue;
    }
    out.append(input.substr(copied, start - copied));
    out += "\"" + std::string(groups[1]) + "\":\"" + std::string(kPrivateDataHidden) + "\"";
    copied = pos = *valueEnd;
  }
  out.append(input.substr(copied));
  return out;
}

std::string maskPrivateKeys(std::string_view input) {
  static const RE2 re(R"(-----BEGIN [A-Z0-9 ]*PRIVATE KEY-----(?s:.*?)-----END [A-Z0-9 ]*PRIVATE KEY-----)");
  return replaceAll(input, re, [](std::span<const std::string_view>, size_t&) -> std::optional<std::string> {
    return std::string(kPrivateDataHidden);
  });
}

}  // namespace

std::string Sanitize(std::string_view input) {
  std::string s = maskHeaders(input);
  s = maskFormFields(s);
  s = maskJSON(s);
  return maskPrivateKeys(s);
}

}  // namespace trace
