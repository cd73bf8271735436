// The switch for NTLM proxy authentication and the proxy dialer that performs it on every new
// proxy connection of a transport.
#pragma once

#include <chrono>

#include "net/http/ntlm/handshake.hpp"
#include "net/http/transport.hpp"

namespace net::http::ntlm {

/// True when NTLM_PROXY, or when that is empty ntlm_proxy, is non-empty; the value itself is not
/// used ("0" and "false" turn it on too).
bool ProxySwitchFromEnvironment();

/// ProxySwitchFromEnvironment(), read once per process at the first call.
bool NtlmProxyEnabled();

struct DialerOptions {
  /// Limit for the whole set-up of a proxy connection: the TCP connection and the handshake
  /// together. The transport counts the dialer's time in its own connect limit, so this is the
  /// transport's ConnectTimeout (the request's own time limit does not reach into the dialer).
  std::chrono::milliseconds ConnectTimeout{30000};
  /// TCP keep-alive idle time and probe interval of the connection.
  std::chrono::seconds KeepAlive{30};
  HandshakeOptions Handshake;
};

/// A dialer for net::http::Transport: connects to the target's proxy and runs ntlmAuth, for
/// "https" and "http" targets alike; the tunnelled socket is handed to the transport. Errors:
/// "proxyconnect tcp: dial tcp <proxy>: <reason>" when the proxy cannot be reached, otherwise the
/// handshake's error; the socket is closed then. The proxy's scheme is the proxy parse's verdict
/// (net::http::ParseProxy), so a proxy the plain transport refuses never reaches the dialer; one whose
/// parsed scheme is https, in any case of its spelling, is refused before it is contacted (its TLS session
/// cannot be handed over as a socket).
net::http::ProxyDialer NewProxyDialer(DialerOptions options = {});

}  // namespace net::http::ntlm
