// The libcurl transport: HTTP/1.1, proxies from the environment, kept-alive connections, and a
// hook through which proxy connections can be set up (and authenticated) by the caller.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "common/errs/errs.hpp"
#include "net/http/http.hpp"

namespace net::http {

/// What a proxy dialer is asked to connect.
struct DialTarget {
  std::string Scheme;      // scheme of the request URL: "https" or "http"
  std::string Host;        // target host name or address (no brackets)
  int Port = 0;            // target port; 443 or 80 when the URL gives none
  std::string ProxyScheme; // the proxy URL's scheme, lower case: "http" or "https"
  std::string ProxyHost;   // proxy host name or address (no brackets)
  int ProxyPort = 0;       // proxy port; 80 when the proxy URL gives none (443 for an https proxy)
};

/// Sets up one new connection to a target through an HTTP proxy.
///
/// Contract: called on the thread that sends the request, once for each new connection the
/// transport needs to a proxied target (kept-alive connections are reused without a call). It
/// returns a connected, blocking TCP socket fd on which a tunnel to Host:Port is already open:
/// the dialer connects to the proxy, performs any proxy authentication and the CONNECT exchange
/// (for "http" targets too), and reads the proxy's replies completely. The transport then speaks
/// to the target directly on that fd: the TLS handshake for "https" (certificate checked against
/// Host), then requests in origin form; for "http", requests in absolute form, as on a proxy
/// connection, without the proxy URL's basic credentials (the tunnel's bytes reach the target, not
/// the proxy). The transport owns the fd from then on and closes it.
/// An error fails the request: Client::Do returns URLError{op, url, that error}. The dialer is
/// not used for targets the proxy settings exclude, nor for SOCKS proxies.
/// The fd is handed to libcurl through CURLOPT_OPENSOCKETFUNCTION with CURL_SOCKOPT_ALREADY_CONNECTED;
/// libcurl 7.87 and 7.88 ignore that flag, so there the fd is reached through a private loopback
/// relay thread instead (see relay.hpp). Nothing changes for the dialer.
using ProxyDialer = std::function<errs::Result<int>(const DialTarget&)>;

/// The TLS handshake limit of every transport.
inline constexpr std::chrono::milliseconds kTLSHandshakeTimeout{10000};

struct TransportOptions {
  /// Skip server certificate (and host name) verification.
  bool InsecureSkipVerify = false;
  /// Limit for setting up a connection: the look-up, the TCP connection (a proxy dialer's work
  /// included) and the TLS handshake together.
  std::chrono::milliseconds ConnectTimeout{30000};
  /// Limit for the TLS handshake of an https connection, from its start on the connected socket: a
  /// server that takes the connection and never completes the handshake fails the exchange with the
  /// TimeoutError "net/http: TLS handshake timeout". Zero: only ConnectTimeout. Every client of the
  /// system keeps this one setting (kTLSHandshakeTimeout).
  std::chrono::milliseconds TLSHandshakeTimeout{kTLSHandshakeTimeout};
  /// TCP keep-alive idle time and probe interval.
  std::chrono::seconds KeepAlive{30};
  /// A transfer that moves fewer than 10 bytes a second for this long (a server that accepts and
  /// never answers, or drips) is stopped with a TimeoutError, whatever the overall limit. Zero: never.
  std::chrono::seconds LowSpeedTime{60};
  /// The largest response body kept in memory (Response::Body, or a request's Sink that does not
  /// write to a file); a longer one fails the exchange with "http: response body too large (more
  /// than 128 MiB)". Bodies that go to a file (BodySink::ToFile) have no limit.
  size_t MaxBodyBytes = size_t{128} << 20;
  /// Proxies from HTTPS_PROXY / https_proxy (https URLs), HTTP_PROXY / http_proxy (http URLs) and
  /// NO_PROXY / no_proxy, read when the transport is made. Loopback and "localhost" targets are
  /// never proxied. False: never use a proxy.
  bool ProxyFromEnvironment = true;
  /// Optional proxy connection hook (see ProxyDialer).
  ProxyDialer Dialer;
};

/// An HTTP/1.1 transport over libcurl. It sends no Accept-Encoding and decodes no content
/// encoding, adds no header fields of its own beyond Host, Content-Length / Transfer-Encoding,
/// and follows no redirects (Client does). Connections are kept alive and shared by all requests
/// of this transport, so consecutive requests to one server use one connection. Safe for
/// concurrent use.
class Transport : public RoundTripper {
 public:
  explicit Transport(TransportOptions options = {});
  ~Transport() override;
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  errs::Result<Response> RoundTrip(Request& request) override;

  const TransportOptions& Options() const;
  /// Sets the proxy connection hook; call before the transport is used.
  void SetProxyDialer(ProxyDialer dialer);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace net::http
