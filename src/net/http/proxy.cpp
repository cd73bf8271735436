// Proxy choice from the environment.
#include "net/http/proxy.hpp"

#include <algorithm>
#include <cstdlib>

#include "common/platform/environment.hpp"
#include "common/text/strings.hpp"

namespace net::http {
namespace {

std::string envAny(const char* a, const char* b) {
  for (const char* name : {a, b}) {
    auto v = platform::GetEnv(name);
    if (v && !v->empty()) return *v;
  }
  return "";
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

std::optional<ProxyChoice> ProxySettings::ProxyFor(const net::url::URL& url) const {
  const std::string& raw = url.Scheme == "https" ? HTTPSProxy : HTTPProxy;
  if (raw.empty()) return std::nullopt;
  std::string host = text::ToLowerASCII(url.Hostname());
  if (net::url::IsLoopbackHost(host)) return std::nullopt;
  if (excluded(NoProxy, host, std::to_string(DefaultPort(url)))) return std::nullopt;

  ProxyChoice choice;
  choice.Raw = raw.find("://") == std::string::npos ? "http://" + raw : raw;
  auto parsed = net::url::Parse(choice.Raw);
  if (!parsed || parsed->Host.empty()) {
    choice.Scheme = "http";
    choice.Host = raw;
    choice.Port = 80;
    return choice;
  }
  choice.Scheme = parsed->Scheme;
  choice.Host = parsed->Hostname();
  std::string port = parsed->Port();
  choice.Port = !port.empty() ? std::atoi(port.c_str()) : (choice.Scheme == "https" ? 443 : choice.IsSocks() ? 1080 : 80);
  return choice;
}

ProxySettings ProxySettingsFromEnvironment() {
  return ProxySettings{envAny("HTTP_PROXY", "http_proxy"), envAny("HTTPS_PROXY", "https_proxy"),
                       envAny("NO_PROXY", "no_proxy")};
}

}  // namespace net::http
