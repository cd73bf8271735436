// HTTP header fields: canonical names mapped to their values, iterated in name order.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace net::http {

/// The canonical form of a header name: the first letter and each letter after "-" upper case,
/// the rest lower case ("content-type" -> "Content-Type"). A name holding a byte that is not a
/// token character (blank, ":", non-ASCII, ...) is returned unchanged.
std::string CanonicalHeaderKey(std::string_view name);

/// Whether a field carries the sender's credentials: "Authorization", "Www-Authenticate", "Cookie",
/// "Cookie2", a name beginning with "X-Auth", and a name holding "token", "secret", "apikey", "api-key",
/// "api_key", "password" or "passcode" (letter case aside). "Proxy-Authorization" is the proxy's, not one.
bool IsCredentialHeader(std::string_view name);

/// Header fields. Every operation canonicalises the name it is given, so "accept" and "Accept"
/// are the same field. Iteration is in ascending byte order of the names.
class Header {
 public:
  using Map = std::map<std::string, std::vector<std::string>, std::less<>>;
  using const_iterator = Map::const_iterator;

  Header() = default;
  Header(std::initializer_list<std::pair<const std::string, std::vector<std::string>>> fields);

  /// Appends a value to the field.
  void Add(std::string_view name, std::string value);
  /// Replaces all values of the field with this one.
  void Set(std::string_view name, std::string value);
  /// Replaces all values of the field (an empty list removes it).
  void SetValues(std::string_view name, std::vector<std::string> values);
  /// The first value, or "" when the field is absent.
  std::string Get(std::string_view name) const;
  /// All values, in the order added; empty when absent.
  const std::vector<std::string>& Values(std::string_view name) const;
  void Del(std::string_view name);
  bool Has(std::string_view name) const;

  bool empty() const { return fields_.empty(); }
  size_t size() const { return fields_.size(); }
  const_iterator begin() const { return fields_.begin(); }
  const_iterator end() const { return fields_.end(); }
  const Map& Fields() const { return fields_; }

  friend bool operator==(const Header&, const Header&) = default;

 private:
  Map fields_;
};

}  // namespace net::http
