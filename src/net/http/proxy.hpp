// Proxy choice from the environment, and the rules for which targets bypass the proxy.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "net/url/url.hpp"

namespace net::http {

/// The proxy one request goes through.
struct ProxyChoice {
  std::string Raw;     // the proxy as configured, with "http://" added when it has no scheme
  std::string Scheme;  // "http", "https", "socks5", ...
  std::string Host;    // host name or address, no brackets
  int Port = 0;
  bool IsSocks() const { return Scheme.starts_with("socks"); }
};

struct ProxySettings {
  std::string HTTPProxy;   // for http URLs
  std::string HTTPSProxy;  // for https URLs
  std::string NoProxy;     // comma-separated exclusions

  /// The proxy for the URL, or nullopt for a direct connection: none configured for its scheme,
  /// a "localhost" or loopback target, or a NoProxy match ("*", a host or domain suffix such as
  /// "example.com" / ".example.com", optionally with ":port", or an IP address).
  std::optional<ProxyChoice> ProxyFor(const net::url::URL& url) const;
};

/// HTTP_PROXY / http_proxy, HTTPS_PROXY / https_proxy and NO_PROXY / no_proxy (upper case first;
/// the first non-empty value of each pair).
ProxySettings ProxySettingsFromEnvironment();

/// The URL's port, or 443 for https and 80 otherwise.
int DefaultPort(const net::url::URL& url);

}  // namespace net::http
