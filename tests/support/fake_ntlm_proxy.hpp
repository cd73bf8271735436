// A fake NTLM-authenticating HTTP proxy on 127.0.0.1 that tunnels authenticated CONNECTs to a
// local target port, for the handshake's tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ntlm_test {

/// The proxy's half of NTLM for one connection.
class ServerSide {
 public:
  virtual ~ServerSide() = default;
  /// The challenge (type 2) for a negotiate message (type 1); "" with `problem` set refuses it.
  virtual std::string Challenge(const std::string& negotiate, std::string& problem) = 0;
  /// Whether the authenticate message (type 3) answers the challenge; `problem` says why not.
  virtual bool Accept(const std::string& authenticate, std::string& problem) = 0;
};

using ServerSideFactory = std::function<std::unique_ptr<ServerSide>()>;

/// How the proxy deviates from a well-behaved NTLM proxy.
enum class ProxyMode {
  Normal,               // 407 + "Proxy-Authenticate: NTLM" without auth, 407 + challenge, 200 + tunnel
  ChunkedChallenge,     // the challenge reply has a chunked body
  SeveralChallenges,    // the challenge comes first under another scheme name, then a bogus NTLM one
  FirstReplyOK,         // the first CONNECT is answered "200 Connection established"
  FirstReplyForbidden,  // the first CONNECT is answered "403 Forbidden"
  NoChallengeHeader,    // the 407 reply has no "Proxy-Authenticate"
  BadChallenge,         // "Proxy-Authenticate: NTLM %%%"
  RejectAuthenticate,   // the authenticate message is answered with 407
  CloseAfterRequest,    // the connection is closed after the first CONNECT is read
  EndlessHeaderLine,    // the first reply's second line never ends (32 MiB, then the connection stays open)
  EndlessHeader,        // the first reply sends short header lines without end (1 MiB of them)
  TrickleReply,         // the first reply comes one byte every 20 ms and never ends
};

/// A CONNECT request as the proxy read it.
struct ProxiedConnect {
  int Connection = 0;  // 1 for the proxy's first connection, and so on
  std::string Head;    // request line and header fields, "\r\n"-separated, without the blank line
  std::string Target;  // the request line's authority
  std::string Header(const std::string& name) const;  // first value, names compared without case
};

class FakeNtlmProxy {
 public:
  FakeNtlmProxy(int targetPort, ServerSideFactory serverSide, ProxyMode mode = ProxyMode::Normal);
  ~FakeNtlmProxy();
  FakeNtlmProxy(const FakeNtlmProxy&) = delete;
  FakeNtlmProxy& operator=(const FakeNtlmProxy&) = delete;

  int Port() const;
  std::string URL() const;  // "http://127.0.0.1:PORT"
  std::vector<ProxiedConnect> Connects() const;
  /// Checks that failed (a message that is not what the proxy expected).
  std::vector<std::string> Problems() const;
  /// The connections accepted so far, with every one waiting for the proxy taken in first: a connection the
  /// peer has made counts however late the accepting thread would have come to it.
  size_t Connections() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The proxy's half for FakeAuthenticator's messages: negotiate "NTLMSSP\0\1\0\0\0" + "negotiate",
/// challenge "NTLMSSP\0\2\0\0\0" + a fresh nonce, authenticate "NTLMSSP\0\3\0\0\0" + "answer:" + nonce.
ServerSideFactory FakeServerSide();

/// The proxy's half for a real NTLM client whose password the proxy does not know: any negotiate
/// message gets a well-formed challenge (domain "WORKGROUP", server "PROXY", a fixed nonce) and any
/// authenticate message is accepted; the messages themselves are in the proxy's Connects().
ServerSideFactory StructuralServerSide();

/// The NTLM messages that FakeServerSide expects.
std::string FakeNegotiate();
std::string FakeAuthenticateFor(const std::string& challenge);

}  // namespace ntlm_test
