// The NTLM handshake with a proxy: two CONNECT exchanges that authenticate the connection and
// open a tunnel to the target.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/errs/errs.hpp"
#include "net/http/header.hpp"
#include "net/http/header_line.hpp"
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

/// Where the reply reader's bytes come from: up to `size` bytes into `buffer`, 0 at the end of input.
using ReplySource = std::function<errs::Result<size_t>(char* buffer, size_t size)>;

/// The buffered reader of the proxy's replies; one reader serves both replies of a handshake. It reads
/// at most kReadChunk bytes at a time and holds at most kMaxHeaderLineBytes of a line not yet ended
/// (plus the read that found it too long).
class ReplyReader {
 public:
  static constexpr size_t kReadChunk = 4096;

  explicit ReplyReader(ReplySource source);
  /// One line without its "\r\n" or "\n"; at the end of input: "unexpected EOF"; a line longer than
  /// kMaxHeaderLineBytes: net::http::HeaderLineTooLong().
  errs::Result<std::string> ReadLine();
  /// Exactly n bytes, dropped.
  errs::Result<> Skip(uint64_t n);
  /// Everything up to the end of input, dropped.
  errs::Result<> SkipToEOF();
  /// The bytes read and not yet taken.
  size_t Buffered() const { return lines_.Buffered(); }
  /// The bytes of the lines taken so far, line ends included.
  size_t LineBytes() const { return lines_.LineBytes(); }

 private:
  errs::Result<bool> fill();  // false at the end of input

  ReplySource source_;
  net::http::LineSplitter lines_;
};

/// The head of one reply to CONNECT.
struct ProxyReply {
  int StatusCode = 0;
  std::string Status;  // "407 Proxy Authentication Required"
  std::string Proto;
  net::http::Header Header;

  std::string Reason() const { return Status.size() > 4 ? Status.substr(4) : std::string(); }
};

/// The status line and the header fields of one reply (folded lines joined to their field); its lines
/// together hold at most net::http::kMaxHeaderBytes (else net::http::HeadersTooLarge).
errs::Result<ProxyReply> ReadReplyHead(ReplyReader& reader);

/// Reads the body of a reply to CONNECT to its end, so that the next reply can be read.
errs::Result<> SkipReplyBody(ReplyReader& reader, const ProxyReply& reply);

/// Runs the handshake on `fd`, a blocking socket connected to the proxy, for target.Host and
/// target.Port: CONNECT with the negotiate message, a 407 reply with the challenge in its first
/// "Proxy-Authenticate" field, CONNECT with the authenticate message, a 200 reply. On success
/// the socket is a tunnel to the target, with nothing of the proxy's left unread. Errors: "Failed
/// to get NTLM default credentials auth: <why>", "Failed to get NTLM negotiation bytes" (the
/// provider's error is its cause), the reason phrase of an unexpected reply, the challenge's or
/// the provider's error, or a read error ("read tcp <local>-><proxy>: i/o timeout" once `deadline`
/// passes). The socket is left open either way.
errs::Result<> ntlmAuth(const HandshakeOptions& options, const DialTarget& target, int fd,
                        std::chrono::steady_clock::time_point deadline);

}  // namespace net::http::ntlm
