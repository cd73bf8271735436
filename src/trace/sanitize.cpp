// Masking of secrets in traced text: credential header lines, form and query fields, JSON values
// of credential keys and private-key blocks.
#include <re2/re2.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <span>

#include "trace/trace.hpp"

#include "common/encoding/encoding.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/first_value.hpp"
#include "common/text/strings.hpp"
#include "net/url/url.hpp"

namespace trace {
namespace {

using Masked = std::vector<std::string>;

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

// Whether a name holds one of the words, any letter case, with no "_" after it ("token_type",
// "password_hint" and "apikey_id" hold none).
bool holdsWord(std::string_view lower, std::span<const std::string_view> words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view w) {
    const size_t at = lower.rfind(w);
    return at != std::string::npos && lower.find('_', at + w.size()) == std::string::npos;
  });
}

// The platform's secret names: password, token, apikey. Only a text value of theirs is masked.
// `lower` is the name in lower case.
bool namesPlatformSecret(std::string_view lower) {
  static constexpr std::string_view kWords[] = {"password", "token", "apikey"};
  return holdsWord(lower, kWords);
}

// The names of other credentials (api_key, passcode, client_secret, credentials, ...), and "key",
// which holds a private key in the certificate uploads: their whole value is masked, whatever it is.
bool namesCredential(std::string_view lower) {
  static constexpr std::string_view kWords[] = {"passwd", "secret", "api_key", "api-key", "passcode", "refresh",
                                                "private_key", "privatekey", "credential", "securitycode",
                                                "securityquestionanswer"};
  return holdsWord(lower, kWords) || lower == "key";
}

bool isSecretName(std::string_view name) {
  const std::string lower = text::ToLowerASCII(name);
  return namesPlatformSecret(lower) || namesCredential(lower);
}

// The end of the JSON string whose opening quote is at `pos`, or s.size() when it does not close.
size_t stringEnd(std::string_view s, size_t pos) {
  const size_t close = jsonrec::ClosingQuote(s, pos);
  return close == std::string_view::npos ? s.size() : close + 1;
}

// A key as its reader sees it: its escapes decoded ("pass\u0077ord" is "password"), in lower case. A key
// whose escapes do not decode is taken as written.
std::string decodedKeyLower(std::string_view key) {
  if (key.find('\\') == std::string_view::npos) return text::ToLowerASCII(key);
  std::string quoted;
  quoted.reserve(key.size() + 2);
  quoted += '"';
  quoted += key;
  quoted += '"';
  auto decoded = jsonrec::Parse(quoted);
  if (!decoded || !decoded->is_string()) return text::ToLowerASCII(key);
  return text::ToLowerASCII(decoded->get_ref<const std::string&>());
}

// The end of the JSON value starting at `pos` when it is a string, a number, an object or an
// array: one scan of the value, so a value that does not close ends at s.size(). nullopt for
// literals (true, false, null) and anything else.
std::optional<size_t> jsonValueEnd(std::string_view s, size_t pos) {
  if (pos >= s.size()) return std::nullopt;
  const char c = s[pos];
  if (c == '"') return stringEnd(s, pos);
  if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
    size_t i = pos + 1;
    while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || std::string_view("+-.eE").find(s[i]) != std::string_view::npos)) ++i;
    return i;
  }
  if (c != '{' && c != '[') return std::nullopt;
  size_t depth = 0;
  for (size_t i = pos; i < s.size(); ++i) {
    const char d = s[i];
    if (d == '"') {
      i = stringEnd(s, i) - 1;
    } else if (d == '{' || d == '[') {
      ++depth;
    } else if ((d == '}' || d == ']') && --depth == 0) {
      return i + 1;
    }
  }
  return s.size();
}

// Notes a masked header value: as it was written and, when it is a scheme's credentials ("Bearer <token>"),
// the part after the scheme; Basic credentials also decoded, "user:password" and the password.
void noteHeader(Masked* masked, std::string_view value) {
  if (masked == nullptr) return;
  while (!value.empty() && jsonrec::IsBlank(value.back())) value.remove_suffix(1);
  masked->emplace_back(value);
  const size_t blank = value.find(' ');
  if (blank == std::string_view::npos) return;
  const std::string_view credentials = value.substr(blank + 1);
  masked->emplace_back(credentials);
  if (text::ToLowerASCII(value.substr(0, blank)) != "basic") return;
  if (auto decoded = encoding::Base64StdDecode(credentials)) {
    if (const size_t colon = decoded->find(':'); colon != std::string::npos) masked->push_back(decoded->substr(colon + 1));
    masked->push_back(std::move(*decoded));
  }
}

std::string maskHeaders(std::string_view input, Masked* masked) {
  static const RE2 re(
      R"((?im)^(Authorization|Proxy-Authorization|Cookie|Set-Cookie|X-Auth[^\s:]*|[A-Za-z0-9_-]*(?:token|secret|api-?key|password|passcode)[A-Za-z0-9_-]*): (.*))");
  return replaceAll(input, re, [&](std::span<const std::string_view> g, size_t&) -> std::optional<std::string> {
    noteHeader(masked, g[2]);
    return std::string(g[1]) + ": " + std::string(kPrivateDataHidden);
  });
}

bool isFieldNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' || c == '[' || c == ']';
}

// Form and query fields "name=value" whose name is a secret's: the value, up to the next "&" or the
// end of the text, is masked. One pass: each "=" looks back over the name before it, never past
// the text already handled.
std::string maskFormFields(std::string_view input, Masked* masked) {
  std::string out;
  size_t copied = 0;
  size_t handled = 0;
  for (size_t eq = input.find('=', handled); eq != std::string_view::npos; eq = input.find('=', handled)) {
    size_t nameStart = eq;
    while (nameStart > handled && isFieldNameChar(input[nameStart - 1])) --nameStart;
    const std::string_view name = input.substr(nameStart, eq - nameStart);
    handled = eq + 1;
    if (name.empty() || !isSecretName(name)) continue;
    const size_t amp = input.find('&', eq + 1);
    const size_t valueEnd = amp == std::string_view::npos ? input.size() : amp;
    out.append(input.substr(copied, eq + 1 - copied));
    out += kPrivateDataHidden;
    if (masked != nullptr) {
      // The value as masked, and up to its first blank or line break, where a request line's query ends.
      const std::string_view value = input.substr(eq + 1, valueEnd - eq - 1);
      auto note = [&](std::string_view v) {
        masked->emplace_back(v);
        if (auto decoded = net::url::QueryUnescape(v)) masked->push_back(std::move(*decoded));
      };
      note(value);
      if (const size_t blank = value.find_first_of(" \t\r\n"); blank != std::string_view::npos) {
        note(value.substr(0, blank));
      }
    }
    copied = valueEnd;
    handled = amp == std::string_view::npos ? input.size() : amp + 1;
  }
  out.append(input.substr(copied));
  return out;
}

// JSON members "key": value whose key is a secret's, whatever the blanks around the colon: the
// value becomes the masking text, written "key":"[PRIVATE DATA HIDDEN]". Under a platform secret
// name only a text is masked (a number, literal, object or list stays, the members inside read like
// any other); under another credential's name any value but a literal. A key is a JSON string (its
// closing quote the next one not escaped) and is named by its decoded text; every closing quote is
// also tried as the opening of a key. A value that does not close (a cut-off body) is masked to the
// end. One pass over the text.
std::string maskJSON(std::string_view input, Masked* masked) {
  std::string out;
  size_t copied = 0;
  size_t open = input.find('"');
  while (open != std::string_view::npos) {
    const size_t close = jsonrec::ClosingQuote(input, open);
    if (close == std::string_view::npos) break;
    const size_t colon = jsonrec::SkipBlanks(input, close + 1);
    const std::string_view key = input.substr(open + 1, close - open - 1);
    const bool member = colon < input.size() && input[colon] == ':';
    const std::string lower = member ? decodedKeyLower(key) : std::string();
    const bool whole = member && namesCredential(lower);
    if (member && (whole || namesPlatformSecret(lower))) {
      const size_t valueStart = jsonrec::SkipBlanks(input, colon + 1);
      std::optional<size_t> end;
      if (whole) {
        end = jsonValueEnd(input, valueStart);
      } else if (valueStart < input.size() && input[valueStart] == '"') {
        end = stringEnd(input, valueStart);
      }
      if (end) {
        const size_t valueEnd = *end;
        if (masked != nullptr) {
          // A text as its reader reads it (its spellings are searched for), any other value as written.
          const std::string_view value = input.substr(valueStart, valueEnd - valueStart);
          auto decoded = jsonrec::Parse(value);
          if (decoded && decoded->is_string()) {
            masked->push_back(decoded->get<std::string>());
          } else {
            masked->emplace_back(value);
          }
        }
        out.append(input.substr(copied, open - copied));
        out += "\"";
        out += key;
        out += "\":\"";
        out += kPrivateDataHidden;
        out += "\"";
        copied = valueEnd;
        open = input.find('"', valueEnd);
        continue;
      }
    }
    open = close;
  }
  out.append(input.substr(copied));
  return out;
}

std::string maskPrivateKeys(std::string_view input, Masked* masked) {
  static const RE2 re(R"(-----BEGIN [A-Z0-9 ]*PRIVATE KEY-----(?s:.*?)-----END [A-Z0-9 ]*PRIVATE KEY-----)");
  return replaceAll(input, re, [&](std::span<const std::string_view> g, size_t&) -> std::optional<std::string> {
    if (masked != nullptr) masked->emplace_back(g[0]);
    return std::string(kPrivateDataHidden);
  });
}

}  // namespace

std::string Sanitize(std::string_view input, std::vector<std::string>* masked) {
  std::string s = maskHeaders(input, masked);
  s = maskFormFields(s, masked);
  s = maskJSON(s, masked);
  return maskPrivateKeys(s, masked);
}

}  // namespace trace
