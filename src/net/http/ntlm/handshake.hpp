// The NTLM handshake with a proxy: two CONNECT exchanges that authenticate the connection and
// open a tunnel to the target.
#pragma once

#include <functional>
#include <string>
#include <memory>

#include "common/errs/errs.hpp"
#include "net/http/header.hpp"
#include "net/http/ntlm/ntlm.hpp"
#include "net/http/transport.hpp"

namespace net::http::ntlm {

/// Makes the authenticator of one handshake.
using AuthenticatorSource = std::function<errs::Result<std::unique_ptr<NtlmAuthenticator>>()>;

struct HandshakeOptions {
  /// Header fields sent with every CONNECT request (the client configures none).
  net::http::Header ProxyConnectHeader;
  /// Null: GetDefaultCredentialsAuth.
  AuthenticatorSource Authenticators;
};

/// "host:port", with an IPv6 host in brackets.
std::string hostPort(const std::string& host, int port);

/// The User-Agent that the CONNECT requests carry.
inline constexpr const char* kConnectUserAgent = "Go-http-client/1.1";

/// Runs the handshake on `fd`, a blocking socket connected to the proxy, for target.Host and
/// target.Port: CONNECT with the negotiate message, a 407 reply with the challenge in its first
/// "Proxy-Authenticate" field, CONNECT with the authenticate message, a 200 reply. On success
/// the socket is a tunnel to the target, with nothing of the proxy's left unread. Errors: "Failed
/// to get NTLM default credentials auth: <why>", "Failed to get NTLM negotiation bytes" (the
/// provider's error is its cause), the reason phrase of an unexpected reply, the challenge's or
/// the provider's error, or a read error. The socket is left open either way.
errs::Result<> ntlmAuth(const HandshakeOptions& options, const DialTarget& target, int fd);

}  // namespace net::http::ntlm
