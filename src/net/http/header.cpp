// Header fields and canonical header names.
#include "net/http/header.hpp"

#include "common/text/strings.hpp"

namespace net::http {
namespace {

bool isTokenByte(unsigned char c) {
  if (c >= 'a' && c <= 'z') return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string CanonicalHeaderKey(std::string_view name) {
  for (unsigned char c : name) {
    if (!isTokenByte(c)) return std::string(name);
  }
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    upper = c == '-';
  }
  return out;
}

bool IsCredentialHeader(std::string_view name) {
  const std::string lower = text::ToLowerASCII(name);
  if (lower == "proxy-authorization") return false;
  for (std::string_view exact : {"authorization", "www-authenticate", "cookie", "cookie2"}) {
    if (lower == exact) return true;
  }
  if (lower.starts_with("x-auth")) return true;
  for (std::string_view word : {"token", "secret", "apikey", "api-key", "api_key", "password", "passcode"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

Header::Header(std::initializer_list<std::pair<const std::string, std::vector<std::string>>> fields) {
  for (const auto& [name, values] : fields) {
    for (const auto& v : values) Add(name, v);
  }
}

void Header::Add(std::string_view name, std::string value) {
  fields_[CanonicalHeaderKey(name)].push_back(std::move(value));
}

void Header::Set(std::string_view name, std::string value) {
  fields_[CanonicalHeaderKey(name)] = {std::move(value)};
}

void Header::SetValues(std::string_view name, std::vector<std::string> values) {
  if (values.empty()) {
    Del(name);
    return;
  }
  fields_[CanonicalHeaderKey(name)] = std::move(values);
}

std::string Header::Get(std::string_view name) const {
  auto it = fields_.find(CanonicalHeaderKey(name));
  if (it == fields_.end() || it->second.empty()) return "";
  return it->second.front();
}

const std::vector<std::string>& Header::Values(std::string_view name) const {
  static const std::vector<std::string> kNone;
  auto it = fields_.find(CanonicalHeaderKey(name));
  return it == fields_.end() ? kNone : it->second;
}

void Header::Del(std::string_view name) { fields_.erase(CanonicalHeaderKey(name)); }

bool Header::Has(std::string_view name) const { return fields_.contains(CanonicalHeaderKey(name)); }

}  // namespace net::http
