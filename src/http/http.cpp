// The client's HTTP clients and default header.
#include "http/http.hpp"

#include <algorithm>
#include <cctype>
#include <limits>

#include "common/downloader/progress_bar.hpp"
#include "common/platform/platform.hpp"
#include "i18n/detection/detection.hpp"
#include "i18n/i18n.hpp"
#include "net/http/ntlm/dialer.hpp"
#include "net/http/transport.hpp"
#include "trace/transport.hpp"
#include "veltric/env.hpp"

namespace http {
namespace {

constexpr std::string_view kProductShortName = "Talvane Cloud CLI";
using veltric::kClientVersion;

// A decimal integer with an optional sign and nothing else; one beyond the 64-bit range is the
// nearest end of it.
std::optional<int64_t> parseSeconds(std::string_view s) {
  std::string_view digits = s;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return std::nullopt;
  }
  try {
    return std::stoll(std::string(s));
  } catch (const std::out_of_range&) {
    return s.front() == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
}

}  // namespace

std::string normalize(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

std::string UserAgent() {
  std::string agent(kProductShortName);
  agent.append(" ").append(kClientVersion).append(" / ").append(platform::OSName()).append(" ");
  return agent;
}

std::map<std::string, std::string> acceptLangs(const core_config::Repository& config) {
  detection::JibberJabberDetector detector;
  std::string locale = i18n::DetermineLocale(config.Locale(), detector);
  std::map<std::string, std::string> langs;
  for (const std::string& tag : {locale, std::string("en_US")}) {
    langs[tag] = normalize(tag);
    std::string lang = i18n::LangOfLocale(tag);
    langs[lang] = normalize(lang);
  }
  return langs;
}

net::http::Header DefaultHeader(const core_config::Repository& config) {
  net::http::Header header;
  header.Set("User-Agent", UserAgent());
  for (const auto& [key, tag] : acceptLangs(config)) header.Add("Accept-Language", tag);
  return header;
}

std::shared_ptr<net::http::Transport> NewProxyTransport(bool insecureSkipVerify) {
  net::http::TransportOptions options;
  options.InsecureSkipVerify = insecureSkipVerify;
  auto transport = std::make_shared<net::http::Transport>(std::move(options));
  if (net::http::ntlm::NtlmProxyEnabled()) {
    net::http::ntlm::DialerOptions dialer;
    dialer.ConnectTimeout = transport->Options().ConnectTimeout;
    dialer.KeepAlive = transport->Options().KeepAlive;
    transport->SetProxyDialer(net::http::ntlm::NewProxyDialer(std::move(dialer)));
  }
  return transport;
}

std::shared_ptr<net::http::RoundTripper> makeTransport(const core_config::Repository& config, bool forDownloader,
                                                       bool alwaysVerify) {
  auto transport = NewProxyTransport(!alwaysVerify && config.IsSSLDisabled());
  if (forDownloader) return transport;
  return trace::NewTraceLoggingTransport(transport);
}

std::chrono::milliseconds httpTimeout(const core_config::Repository& config) {
  std::optional<int64_t> seconds = parseSeconds(veltric::EnvHTTPTimeout.Get());
  int64_t value = seconds ? *seconds : config.HTTPTimeout();
  if (value <= 0) return std::chrono::milliseconds(0);
  // Converted without overflow: more seconds than the clock can count is the longest limit.
  if (value >= std::chrono::duration_cast<std::chrono::seconds>(net::http::kLongestTimeout).count()) {
    return net::http::kLongestTimeout;
  }
  return std::chrono::seconds(value);
}

std::shared_ptr<net::http::Client> NewHTTPClient(const core_config::Repository& config) {
  return std::make_shared<net::http::Client>(makeTransport(config, false), httpTimeout(config));
}

std::shared_ptr<net::http::Client> NewVerifyingHTTPClient(const core_config::Repository& config) {
  return std::make_shared<net::http::Client>(makeTransport(config, false, true), httpTimeout(config));
}

rest::Client NewRESTClient(const TransportSettings& settings, net::http::Header defaultHeader) {
  rest::Client client;
  client.HTTPClient = std::make_shared<net::http::Client>(
      trace::NewTraceLoggingTransport(NewProxyTransport(settings.InsecureSkipVerify)), settings.Timeout);
  client.DefaultHeader = std::move(defaultHeader);
  return client;
}

std::shared_ptr<rest::Client> NewRESTClient(const core_config::Repository& config, RESTClientOptions options) {
  TransportSettings settings{.InsecureSkipVerify = !options.AlwaysVerify && config.IsSSLDisabled(),
                             .Timeout = httpTimeout(config)};
  return std::make_shared<rest::Client>(
      NewRESTClient(settings, options.WithDefaultHeader ? DefaultHeader(config) : net::http::Header{}));
}

std::shared_ptr<net::http::Client> NewVerifyingDownloadClient(const core_config::Repository& config) {
  return std::make_shared<net::http::Client>(makeTransport(config, true, true));
}

downloader::FileDownloader NewFileDownloader(std::string saveDir, const core_config::Repository& config,
                                             std::ostream& progressOut) {
  downloader::FileDownloader d = downloader::New(std::move(saveDir));
  d.Client = std::make_shared<net::http::Client>(makeTransport(config, true));
  d.DefaultHeader = DefaultHeader(config);
  d.ProxyReader = downloader::NewProgressBar(progressOut);
  return d;
}

}  // namespace http
