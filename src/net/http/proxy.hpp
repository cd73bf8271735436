// Proxy choice from the environment, and the rules for which targets bypass the proxy.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "net/url/url.hpp"

namespace net::http {

/// The proxy one request goes through, as its variable's URL parsed.
struct ProxyChoice {
  std::string Scheme;  // lower case: "http", "https", "socks5", ...
  std::string Host;    // host name or address, no brackets
  int Port = 0;
  std::optional<net::url::Userinfo> User;  // decoded
  bool IsSocks() const { return Scheme.starts_with("socks"); }
  /// "scheme://host:port" (an IPv6 address in brackets), without the user information.
  std::string Address() const;
};

/// The proxy a variable names (the variable's name for the error): a URL with "scheme://", or host[:port]
/// without user information, taken as an http proxy. Refused, with an error naming the variable and never
/// the value: blanks or controls at either end, a scheme without "//" ("https:user:pw@proxy"), a scheme
/// other than http, https, socks, socks4, socks4a, socks5 and socks5h ("Unsupported proxy scheme"), no
/// host, a port outside 1..65535, a text that does not parse.
errs::Result<ProxyChoice> ParseProxy(const std::string& variable, const std::string& value);

/// A variable's proxy, parsed when the settings are made.
struct ProxyVariable {
  std::string Name;                     // the variable that gave the value
  errs::Result<ProxyChoice> Proxy = errs::Fail("no proxy");
};

struct ProxySettings {
  std::optional<ProxyVariable> HTTPProxy;   // for http URLs
  std::optional<ProxyVariable> HTTPSProxy;  // for https URLs
  std::string NoProxy;                      // comma-separated exclusions

  /// The proxy for the URL, or nullopt for a direct connection: none configured for its scheme,
  /// a "localhost" or loopback target, or a NoProxy match ("*", a host or domain suffix such as
  /// "example.com" / ".example.com", optionally with ":port", or an IP address); the variable's refusal
  /// when the URL would go through a proxy that could not be parsed.
  errs::Result<std::optional<ProxyChoice>> ProxyFor(const net::url::URL& url) const;
};

/// HTTP_PROXY / http_proxy, HTTPS_PROXY / https_proxy and NO_PROXY / no_proxy (upper case first;
/// the first non-empty value of each pair), the proxies parsed once here.
ProxySettings ProxySettingsFromEnvironment();

/// The URL's port, or 443 for https and 80 otherwise.
int DefaultPort(const net::url::URL& url);

}  // namespace net::http
