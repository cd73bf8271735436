// Proxy choice from the environment.
#include "net/http/proxy.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "common/platform/environment.hpp"
#include "common/text/strings.hpp"

namespace net::http {
namespace {

// The first of the two variables with a non-empty value, parsed.
std::optional<ProxyVariable> proxyVariable(const char* a, const char* b) {
  for (const char* name : {a, b}) {
    auto v = platform::GetEnv(name);
    if (v && !v->empty()) return ProxyVariable{name, ParseProxy(name, *v)};
  }
  return std::nullopt;
}

std::string envAny(const char* a, const char* b) {
  for (const char* name : {a, b}) {
    auto v = platform::GetEnv(name);
    if (v && !v->empty()) return *v;
  }
  return "";
}

bool isSchemeChar(char c, bool first) {
  if (std::isalpha(static_cast<unsigned char>(c))) return true;
  return !first && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

// "name:" in front of something other than a port ("https:user:pw@proxy", "socks5:proxy"): a scheme that
// lacks its "//". "proxy:3128" and "proxy:3128/" are a host and its port.
bool schemeWithoutSlashes(std::string_view value) {
  size_t i = 0;
  while (i < value.size() && isSchemeChar(value[i], i == 0)) ++i;
  if (i == 0 || i == value.size() || value[i] != ':') return false;
  size_t digits = i + 1;
  while (digits < value.size() && std::isdigit(static_cast<unsigned char>(value[digits]))) ++digits;
  return digits == i + 1 || (digits < value.size() && value[digits] != '/');
}

// The proxy schemes the transport speaks: an http or https proxy, or a SOCKS proxy of these versions.
bool usableScheme(std::string_view scheme) {
  for (std::string_view known : {"http", "https", "socks", "socks4", "socks4a", "socks5", "socks5h"}) {
    if (scheme == known) return true;
  }
  return false;
}

errs::Error refused(const std::string& variable, const std::string& reason) {
  return errs::New("invalid proxy URL in " + variable + ": " + reason);
}

bool excluded(const std::string& noProxy, const std::string& host, const std::string& port) {
  size_t start = 0;
  while (start <= noProxy.size()) {
    size_t comma = noProxy.find(',', start);
    if (comma == std::string::npos) comma = noProxy.size();
    std::string entry = text::ToLowerASCII(text::Trim(std::string_view(noProxy).substr(start, comma - start)));
    start = comma + 1;
    if (entry.empty()) continue;
    if (entry == "*") return true;
    std::string entryPort;
    if (entry.front() == '[') {
      size_t close = entry.find(']');
      if (close != std::string::npos) {
        if (close + 1 < entry.size() && entry[close + 1] == ':') entryPort = entry.substr(close + 2);
        entry = entry.substr(1, close - 1);
      }
    } else if (size_t colon = entry.rfind(':'); colon != std::string::npos && entry.find(':') == colon) {
      entryPort = entry.substr(colon + 1);
      entry = entry.substr(0, colon);
    }
    if (!entryPort.empty() && entryPort != port) continue;
    if (entry.starts_with("*.")) entry.erase(0, 1);
    if (entry.front() == '.') {
      if (host.ends_with(entry) || host == entry.substr(1)) return true;
    } else if (host == entry || host.ends_with("." + entry)) {
      return true;
    }
  }
  return false;
}

}  // namespace

int DefaultPort(const net::url::URL& url) {
  std::string p = url.Port();
  if (!p.empty()) return std::atoi(p.c_str());
  return url.Scheme == "https" ? 443 : 80;
}

std::string ProxyChoice::Address() const {
  const std::string host = Host.find(':') != std::string::npos ? "[" + Host + "]" : Host;
  return Scheme + "://" + host + ":" + std::to_string(Port);
}

errs::Result<ProxyChoice> ParseProxy(const std::string& variable, const std::string& value) {
  const auto blankOrControl = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; };
  if (value.empty()) return errs::Fail(refused(variable, "the value is empty"));
  if (blankOrControl(value.front()) || blankOrControl(value.back())) {
    return errs::Fail(refused(variable, "blanks or control characters at its start or end"));
  }
  const bool hasScheme = value.find("://") != std::string::npos;
  if (!hasScheme && schemeWithoutSlashes(value)) {
    return errs::Fail(refused(variable, "a scheme must be followed by \"//\""));
  }
  // Without a scheme the value is an http proxy's host and port.
  auto parsed = net::url::Parse(hasScheme ? value : "http://" + value);
  // The parser's text quotes the value, password and all: only its verdict is told.
  if (!parsed) return errs::Fail(refused(variable, "it does not parse as a URL"));
  if (parsed->Scheme.empty() || !parsed->Opaque.empty() || parsed->Host.empty() || parsed->Hostname().empty()) {
    return errs::Fail(refused(variable, "it names no host"));
  }
  // A colon in the host belongs to an IPv6 address in brackets: "proxy:3128:3128" is no host and port.
  if (!parsed->Host.starts_with('[') && parsed->Hostname().find(':') != std::string::npos) {
    return errs::Fail(refused(variable, "it does not parse as a URL"));
  }
  // Every transport takes this verdict: a proxy of another scheme is never dialled as an http proxy.
  if (!usableScheme(parsed->Scheme)) return errs::Fail(refused(variable, "Unsupported proxy scheme"));
  ProxyChoice choice;
  choice.Scheme = parsed->Scheme;
  choice.Host = parsed->Hostname();
  choice.User = parsed->User;
  const std::string port = parsed->Port();
  if (port.empty()) {
    choice.Port = choice.Scheme == "https" ? 443 : choice.IsSocks() ? 1080 : 80;
  } else {
    const size_t significant = port.find_first_not_of('0');
    choice.Port = significant == std::string::npos || port.size() - significant > 5 ? 0 : std::atoi(port.c_str());
    if (choice.Port < 1 || choice.Port > 65535) return errs::Fail(refused(variable, "its port is out of range"));
  }
  return choice;
}

errs::Result<std::optional<ProxyChoice>> ProxySettings::ProxyFor(const net::url::URL& url) const {
  const std::optional<ProxyVariable>& variable = url.Scheme == "https" ? HTTPSProxy : HTTPProxy;
  if (!variable) return std::nullopt;
  std::string host = text::ToLowerASCII(url.Hostname());
  if (net::url::IsLoopbackHost(host)) return std::nullopt;
  if (excluded(NoProxy, host, std::to_string(DefaultPort(url)))) return std::nullopt;
  if (!variable->Proxy) return errs::Fail(variable->Proxy.error());
  return *variable->Proxy;
}

ProxySettings ProxySettingsFromEnvironment() {
  return ProxySettings{proxyVariable("HTTP_PROXY", "http_proxy"), proxyVariable("HTTPS_PROXY", "https_proxy"),
                       envAny("NO_PROXY", "no_proxy")};
}

}  // namespace net::http
