// The client's HTTP clients (traced, and untraced for downloads) and the default request header.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "common/downloader/downloader.hpp"
#include "common/rest/rest.hpp"
#include "configuration/core_config/repository.hpp"
#include "net/http/http.hpp"
#include "net/http/transport.hpp"

namespace http {

/// The traced client: a fresh transport wrapped in trace::TraceLoggingTransport, with the overall
/// time limit from TALVANECLOUD_HTTP_TIMEOUT / VELTRIC_HTTP_TIMEOUT when that is a decimal
/// integer, else the configured HTTPTimeout (seconds; zero or negative: none).
std::shared_ptr<net::http::Client> NewHTTPClient(const core_config::Repository& config);

/// As NewHTTPClient (proxies, NTLM proxy authentication, time-outs, tracing), with certificate checks
/// whatever the configuration says: for the release records that decide what gets installed.
std::shared_ptr<net::http::Client> NewVerifyingHTTPClient(const core_config::Repository& config);

/// The downloader's client (untraced, no time limit) with certificate checks whatever the configuration
/// says: for code that is run once it arrives.
std::shared_ptr<net::http::Client> NewVerifyingDownloadClient(const core_config::Repository& config);

/// What a REST client's transport is made of.
struct TransportSettings {
  /// No certificate checks.
  bool InsecureSkipVerify = false;
  /// The overall time limit of a request; zero means none.
  std::chrono::milliseconds Timeout{0};
};

/// A REST client over a traced proxy transport (proxies, NTLM proxy authentication) with the given
/// settings, sending `defaultHeader` on every request.
rest::Client NewRESTClient(const TransportSettings& settings, net::http::Header defaultHeader);

struct RESTClientOptions {
  /// Certificate checks whatever the configuration says (see NewVerifyingHTTPClient).
  bool AlwaysVerify = false;
  /// DefaultHeader on every request; none without it.
  bool WithDefaultHeader = true;
};

/// The REST client of the configuration: NewHTTPClient's transport and time limit (or
/// NewVerifyingHTTPClient's with AlwaysVerify) and DefaultHeader.
std::shared_ptr<rest::Client> NewRESTClient(const core_config::Repository& config, RESTClientOptions options = {});

/// A downloader into `saveDir` over an untraced client without time limit, with DefaultHeader
/// and a progress bar drawn on `progressOut`.
downloader::FileDownloader NewFileDownloader(std::string saveDir, const core_config::Repository& config,
                                             std::ostream& progressOut);

/// "User-Agent" (UserAgent()) and one "Accept-Language" value per tag of acceptLangs; a new
/// header on every call.
net::http::Header DefaultHeader(const core_config::Repository& config);

/// "Talvane Cloud CLI 0.13.1 / linux " (the operating system's name, "windows" on Windows, then a blank).
std::string UserAgent();

/// A transport with proxies from the environment and, when NTLM_PROXY asks for it, NTLM
/// authentication of the proxy connection.
std::shared_ptr<net::http::Transport> NewProxyTransport(bool insecureSkipVerify);

/// A transport with the configured certificate checks (always on with `alwaysVerify`), proxies and NTLM
/// proxy authentication; wrapped in the tracing transport unless it is for the file downloader.
std::shared_ptr<net::http::RoundTripper> makeTransport(const core_config::Repository& config, bool forDownloader,
                                                       bool alwaysVerify = false);

/// The language set: the locale and "en_US", each with its first two characters, keyed as they
/// are, each mapped to its tag with "-" for "_".
std::map<std::string, std::string> acceptLangs(const core_config::Repository& config);

/// The text with every "_" replaced by "-".
std::string normalize(std::string_view text);

/// The overall time limit of NewHTTPClient's client; zero means none. A number of seconds too large
/// for the clock gives net::http::kLongestTimeout.
std::chrono::milliseconds httpTimeout(const core_config::Repository& config);

}  // namespace http
