// The NTLM handshake through the transport against the fake NTLM proxy, with a fake authenticator.
#include "net/http/ntlm/handshake.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "common/encoding/encoding.hpp"
#include "net/http/ntlm/dialer.hpp"
#include "support/fake_ntlm_proxy.hpp"
#include "net/http/transport.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"
#include "support/stall_server.hpp"

namespace net::http::ntlm {
namespace {

using ntlm_test::FakeNtlmProxy;
using ntlm_test::ProxyMode;
using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;

struct AuthLog {
  std::atomic<int> made{0}, negotiates{0}, responses{0}, releases{0};
};

enum class Fault { None, NoProvider, Negotiate, Response };

class FakeAuthenticator : public NtlmAuthenticator {
 public:
  FakeAuthenticator(std::shared_ptr<AuthLog> log, Fault fault) : log_(std::move(log)), fault_(fault) {}
  errs::Result<std::string> GetNegotiateBytes() override {
    ++log_->negotiates;
    if (fault_ == Fault::Negotiate) return errs::Fail("AcquireCredentialsHandle failed 8009030e");
    return ntlm_test::FakeNegotiate();
  }
  errs::Result<std::string> GetResponseBytes(std::string_view challenge) override {
    ++log_->responses;
    if (fault_ == Fault::Response) return errs::Fail("NextBytes InitializeSecurityContext failed 8009030c");
    return ntlm_test::FakeAuthenticateFor(std::string(challenge));
  }
  void ReleaseContext() override { ++log_->releases; }

 private:
  std::shared_ptr<AuthLog> log_;
  Fault fault_;
};

DialerOptions fakeDialer(std::shared_ptr<AuthLog> log, Fault fault = Fault::None) {
  DialerOptions options;
  options.ConnectTimeout = std::chrono::milliseconds(5000);
  options.Handshake.Authenticators = [log, fault]() -> errs::Result<std::unique_ptr<NtlmAuthenticator>> {
    if (fault == Fault::NoProvider) return errs::Fail("no provider here");
    ++log->made;
    return std::make_unique<FakeAuthenticator>(log, fault);
  };
  return options;
}

Request get(const std::string& url) {
  Request r;
  r.URL = url;
  return r;
}

// The proxy settings of the environment, pointing at `proxy` for both schemes.
struct ProxyEnv {
  explicit ProxyEnv(const std::string& proxy) {
    env.Set("HTTPS_PROXY", proxy).Set("HTTP_PROXY", proxy);
    env.Unset("https_proxy").Unset("http_proxy").Unset("NO_PROXY").Unset("no_proxy");
  }
  test_support::ScopedEnv env;
};

std::string negotiateField() { return "NTLM " + encoding::Base64StdEncode(ntlm_test::FakeNegotiate()); }

TEST(NtlmHandshake, HttpsTargetThroughAuthenticatedTunnel) {
  FakeServer target(FakeServer::Scheme::HTTPS);
  target.Route("GET", "/v1/info", [](const RecordedRequest& r) { return Reply{200, {}, "hello " + r.Header("Host")}; });
  FakeNtlmProxy proxy(target.Port(), ntlm_test::FakeServerSide());
  // Basic credentials in the proxy URL are not sent with NTLM.
  ProxyEnv env("http://user:secret@127.0.0.1:" + std::to_string(proxy.Port()));
  auto log = std::make_shared<AuthLog>();
  TransportOptions options;
  options.InsecureSkipVerify = true;  // the target's certificate is for 127.0.0.1
  Transport transport(options);
  transport.SetProxyDialer(NewProxyDialer(fakeDialer(log)));

  for (int i = 0; i < 2; ++i) {
    Request req = get("https://platform.example/v1/info");
    auto resp = transport.RoundTrip(req);
    ASSERT_TRUE(resp) << resp.error().Text();
    EXPECT_EQ(resp->StatusCode, 200);
    EXPECT_EQ(resp->Body, "hello platform.example");
  }
  EXPECT_TRUE(proxy.Problems().empty()) << proxy.Problems().front();
  // One connection, one handshake: the tunnel is kept alive and reused.
  EXPECT_EQ(proxy.Connections(), 1u);
  EXPECT_EQ(log->made, 1);
  EXPECT_EQ(log->releases, 1);
  auto connects = proxy.Connects();
  ASSERT_EQ(connects.size(), 2u);
  const std::string authenticate =
      "NTLM " + encoding::Base64StdEncode(ntlm_test::FakeAuthenticateFor(std::string("NTLMSSP\0\2\0\0\0nonce-1", 19)));
  EXPECT_EQ(connects[0].Head,
            "CONNECT platform.example:443 HTTP/1.1\r\nHost: platform.example:443\r\nUser-Agent: Go-http-client/1.1\r\n"
            "Proxy-Authorization: " + negotiateField() + "\r\nProxy-Connection: Keep-Alive");
  EXPECT_EQ(connects[1].Head,
            "CONNECT platform.example:443 HTTP/1.1\r\nHost: platform.example:443\r\nUser-Agent: Go-http-client/1.1\r\n"
            "Proxy-Authorization: " + authenticate + "\r\nProxy-Connection: Keep-Alive");
}

// An http target is reached through the tunnel as through a proxy: requests in absolute form. Basic
// credentials of the proxy URL never go into the tunnel, whose bytes reach the target.
TEST(NtlmHandshake, HttpTargetsAreTunnelledAndAskedInAbsoluteForm) {
  struct Case {
    ProxyMode mode;
    std::string name;
    std::string url;
    std::string proxyUser;  // "user:password@" in the proxy URL, or ""
    std::string tunnel;     // the CONNECT target
    std::string path;       // the request line's target before "?"
  } cases[] = {
      {ProxyMode::Normal, "challenge with a sized body", "http://platform.example/via?q=1", "", "platform.example:80",
       "http://platform.example/via"},
      {ProxyMode::ChunkedChallenge, "challenge with a chunked body", "http://platform.example/via?q=1", "user:secret@",
       "platform.example:80", "http://platform.example/via"},
      {ProxyMode::SeveralChallenges, "the first Proxy-Authenticate field is read, whatever its scheme",
       "http://platform.example:8080/via?q=1", "user:secret@", "platform.example:8080", "http://platform.example:8080/via"},
  };
  for (const auto& c : cases) {
    FakeServer target;
    target.Route("GET", c.path, [](const RecordedRequest& r) { return Reply{200, {}, r.Header("Host")}; });
    FakeNtlmProxy proxy(target.Port(), ntlm_test::FakeServerSide(), c.mode);
    ProxyEnv env("http://" + c.proxyUser + "127.0.0.1:" + std::to_string(proxy.Port()));
    auto log = std::make_shared<AuthLog>();
    Transport transport;
    transport.SetProxyDialer(NewProxyDialer(fakeDialer(log)));
    Request req = get(c.url);
    auto resp = transport.RoundTrip(req);
    ASSERT_TRUE(resp) << c.name << ": " << resp.error().Text();
    EXPECT_EQ(resp->StatusCode, 200) << c.name;
    EXPECT_EQ(resp->Body, c.tunnel.ends_with(":80") ? "platform.example" : c.tunnel) << c.name;
    auto connects = proxy.Connects();
    ASSERT_EQ(connects.size(), 2u) << c.name;
    for (const auto& connect : connects) {
      EXPECT_EQ(connect.Target, c.tunnel) << c.name;
      EXPECT_TRUE(connect.Header("Proxy-Authorization").starts_with("NTLM ")) << c.name;
    }
    EXPECT_TRUE(proxy.Problems().empty()) << c.name << ": " << proxy.Problems().front();
    ASSERT_EQ(target.Requests().size(), 1u) << c.name;
    const RecordedRequest sent = target.Requests().front();
    EXPECT_EQ(sent.Path, c.path) << c.name;
    EXPECT_EQ(sent.Query, "q=1") << c.name;
    EXPECT_FALSE(sent.HasHeader("Proxy-Authorization")) << c.name << ": " << sent.Header("Proxy-Authorization");
    EXPECT_FALSE(sent.HasHeader("Proxy-Connection")) << c.name;
  }
}

TEST(NtlmHandshake, FailuresFailTheRequest) {
  struct Case {
    std::string name;
    ProxyMode mode;
    Fault fault;
    std::string error;
    int connects;  // CONNECT requests the proxy read
    int releases;
  } cases[] = {
      {"first reply 200", ProxyMode::FirstReplyOK, Fault::None, "Connection established", 1, 1},
      {"first reply 403", ProxyMode::FirstReplyForbidden, Fault::None, "Forbidden", 1, 1},
      {"no challenge", ProxyMode::NoChallengeHeader, Fault::None, "Invalid NTLM challenge response: \"\"", 1, 1},
      {"bad challenge", ProxyMode::BadChallenge, Fault::None, "illegal base64 data at input byte 0", 1, 1},
      {"authenticate refused", ProxyMode::RejectAuthenticate, Fault::None, "Proxy Authentication Required", 2, 1},
      {"proxy hangs up", ProxyMode::CloseAfterRequest, Fault::None, "unexpected EOF", 1, 1},
      {"no provider", ProxyMode::Normal, Fault::NoProvider, "Failed to get NTLM default credentials auth: no provider here", 0,
       0},
      {"negotiate fails", ProxyMode::Normal, Fault::Negotiate, "Failed to get NTLM negotiation bytes", 0, 0},
      {"authenticate fails", ProxyMode::Normal, Fault::Response, "NextBytes InitializeSecurityContext failed 8009030c", 1, 1},
  };
  FakeServer target(FakeServer::Scheme::HTTPS);
  target.Route("GET", "/x", Reply{200, {}, "unreachable"});
  for (const auto& c : cases) {
    FakeNtlmProxy proxy(target.Port(), ntlm_test::FakeServerSide(), c.mode);
    ProxyEnv env(proxy.URL());
    auto log = std::make_shared<AuthLog>();
    TransportOptions options;
    options.InsecureSkipVerify = true;
    Transport transport(options);
    transport.SetProxyDialer(NewProxyDialer(fakeDialer(log, c.fault)));
    Request req = get("https://platform.example:8443/x");
    auto resp = transport.RoundTrip(req);
    ASSERT_FALSE(resp) << c.name;
    EXPECT_EQ(resp.error().Text(), c.error) << c.name;
    EXPECT_EQ(static_cast<int>(proxy.Connects().size()), c.connects) << c.name;
    EXPECT_EQ(log->releases, c.releases) << c.name;
    EXPECT_TRUE(proxy.Problems().empty()) << c.name << ": " << proxy.Problems().front();
  }
  EXPECT_TRUE(target.Requests().empty());
}

// A reply that never ends stops the handshake: a line past the transport's bound, a head past its bound,
// a trickle at the set-up's deadline; each scanned once, not per read. The endless replies are given a
// deadline far past what reading their bound takes on a loaded machine, so that the bound is what stops them.
TEST(NtlmHandshake, EndlessRepliesStopTheHandshake) {
  using std::chrono::milliseconds;
  struct Case {
    std::string name;
    ProxyMode mode;
    std::string error, end;  // the start and the end of the error's text
    milliseconds deadline, within;
  } cases[] = {
      {"endless header line", ProxyMode::EndlessHeaderLine, "http: response header line too long (more than 100 KiB)", ")",
       milliseconds(30000), milliseconds(20000)},
      {"endless header", ProxyMode::EndlessHeader, "Too large response headers: ", " > 307200", milliseconds(30000),
       milliseconds(20000)},
      {"trickle", ProxyMode::TrickleReply, "read tcp 127.0.0.1:", ": i/o timeout", milliseconds(700), milliseconds(3000)},
  };
  FakeServer target(FakeServer::Scheme::HTTPS);
  for (const auto& c : cases) {
    FakeNtlmProxy proxy(target.Port(), ntlm_test::FakeServerSide(), c.mode);
    ProxyEnv env(proxy.URL());
    auto log = std::make_shared<AuthLog>();
    DialerOptions dialer = fakeDialer(log);
    dialer.ConnectTimeout = c.deadline;
    TransportOptions options;
    options.InsecureSkipVerify = true;
    Transport transport(options);
    transport.SetProxyDialer(NewProxyDialer(dialer));
    Request req = get("https://platform.example:8443/x");
    const auto start = std::chrono::steady_clock::now();
    auto resp = transport.RoundTrip(req);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(resp) << c.name;
    EXPECT_EQ(resp.error().Text().rfind(c.error, 0), 0u) << c.name << ": " << resp.error().Text();
    EXPECT_TRUE(resp.error().Text().ends_with(c.end)) << c.name << ": " << resp.error().Text();
    EXPECT_LT(took, c.within) << c.name;
    EXPECT_EQ(log->releases, 1) << c.name;
  }
  EXPECT_TRUE(target.Requests().empty());
}

// A reply's head as the handshake reads it: a folded line continues the field before it, one blank between
// them; one before any field refuses the reply, as a line without a name does.
TEST(NtlmReplyHead, FoldedLinesContinueTheFieldBefore) {
  struct Case {
    std::string name, bytes;
    std::string fields;  // "Name: value\n" each, in name order
    std::string error;   // "" when the head reads
  } cases[] = {
      {"folded", "HTTP/1.1 407 Auth\r\nX-Note: a\r\n Proxy-Authenticate: NTLM x\r\n\t b\r\nX-End:\r\n  \r\n\r\n",
       "X-End: \nX-Note: a Proxy-Authenticate: NTLM x b\n", ""},
      {"folded first", "HTTP/1.1 407 Auth\r\n Proxy-Authenticate: NTLM x\r\n\r\n", "",
       "malformed MIME header initial line:  Proxy-Authenticate: NTLM x"},
      {"no name", "HTTP/1.1 407 Auth\r\n: x\r\n\r\n", "", "malformed MIME header line: : x"},
  };
  for (const auto& c : cases) {
    size_t at = 0;
    ReplyReader reader([&](char* buffer, size_t size) -> errs::Result<size_t> {
      const size_t n = std::min(size, c.bytes.size() - at);
      std::copy_n(c.bytes.data() + at, n, buffer);
      at += n;
      return n;
    });
    auto head = ReadReplyHead(reader);
    if (!c.error.empty()) {
      ASSERT_FALSE(head) << c.name;
      EXPECT_EQ(head.error().Text(), c.error) << c.name;
      continue;
    }
    ASSERT_TRUE(head) << c.name << ": " << head.error().Text();
    std::string fields;
    for (const auto& [name, values] : head->Header) {
      for (const auto& value : values) fields += name + ": " + value + "\n";
    }
    EXPECT_EQ(fields, c.fields) << c.name;
  }
}

TEST(NtlmHandshake, ProxyErrors) {
  auto log = std::make_shared<AuthLog>();
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  const std::string closed = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));

  ProxyDialer dialer = NewProxyDialer(fakeDialer(log));
  auto refused = dialer(DialTarget{"https", "platform.example", 443, "http", "127.0.0.1", ntohs(a.sin_port)});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "proxyconnect tcp: dial tcp " + closed + ": connect: connection refused");
  auto https = dialer(DialTarget{"https", "platform.example", 443, "https", "127.0.0.1", ntohs(a.sin_port)});
  ASSERT_FALSE(https);
  EXPECT_EQ(https.error().Text(), "proxyconnect tcp: NTLM authentication through an https proxy is not supported");
  EXPECT_EQ(log->made, 0);
}

// A reply's body as the handshake skips it: a 1xx, 2xx, 204 or 304 reply has none, whatever its fields say;
// another ends at its length or its last chunk's trailer. The reader then stands at the next reply.
TEST(NtlmReplyBody, EachBodyEndsWhereItsFramingSaysAndTheNextReplyFollows) {
  const std::string next = "HTTP/1.1 407 Next\r\nX: y\r\n\r\n";
  struct Case {
    std::string name, reply;
  } cases[] = {
      {"304 with a length", "HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\n"},
      {"304 chunked", "HTTP/1.1 304 Not Modified\r\nTransfer-Encoding: chunked\r\n\r\n"},
      {"304 bare", "HTTP/1.1 304 Not Modified\r\n\r\n"},
      {"204 with a length", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n"},
      {"100", "HTTP/1.1 100 Continue\r\nContent-Length: 5\r\n\r\n"},
      {"101", "HTTP/1.1 101 Switching Protocols\r\n\r\n"},
      {"200", "HTTP/1.1 200 Connection established\r\nContent-Length: 5\r\n\r\n"},
      {"407 with a length", "HTTP/1.1 407 Auth\r\nContent-Length: 5\r\n\r\nabcde"},
      {"407 with a padded length", "HTTP/1.1 407 Auth\r\nContent-Length:  3\t\r\n\r\nabc"},
      {"407 chunked", "HTTP/1.1 407 Auth\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\nabc\r\n0\r\nT: 1\r\n\r\n"},
      {"403 empty", "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"},
  };
  for (const auto& c : cases) {
    const std::string bytes = c.reply + next;
    size_t at = 0;
    ReplyReader reader([&](char* buffer, size_t size) -> errs::Result<size_t> {
      const size_t n = std::min(size, bytes.size() - at);
      std::copy_n(bytes.data() + at, n, buffer);
      at += n;
      return n;
    });
    auto head = ReadReplyHead(reader);
    ASSERT_TRUE(head) << c.name << ": " << head.error().Text();
    auto skipped = SkipReplyBody(reader, *head);
    ASSERT_TRUE(skipped) << c.name << ": " << skipped.error().Text();
    auto following = ReadReplyHead(reader);
    ASSERT_TRUE(following) << c.name << ": " << following.error().Text();
    EXPECT_EQ(following->Status, "407 Next") << c.name;
    EXPECT_EQ(following->Header.Get("X"), "y") << c.name;
  }
}

// A proxy named as TLS is refused by its parsed scheme, however its letters are written: no connection
// reaches it, so no NTLM message goes out in clear.
TEST(NtlmHandshake, AnHttpsProxyIsRefusedInEverySpellingOfItsScheme) {
  FakeServer target(FakeServer::Scheme::HTTPS);
  for (const std::string_view scheme : {"https", "HTTPS", "Https"}) {
    FakeNtlmProxy proxy(target.Port(), ntlm_test::FakeServerSide());
    ProxyEnv env(std::string(scheme) + "://127.0.0.1:" + std::to_string(proxy.Port()));
    auto log = std::make_shared<AuthLog>();
    Transport transport;
    transport.SetProxyDialer(NewProxyDialer(fakeDialer(log)));
    for (const char* url : {"https://platform.example/x", "http://platform.example/x"}) {
      Request req = get(url);
      auto resp = transport.RoundTrip(req);
      ASSERT_FALSE(resp) << scheme << " " << url;
      EXPECT_EQ(resp.error().Text(), "proxyconnect tcp: NTLM authentication through an https proxy is not supported")
          << scheme << " " << url;
    }
    EXPECT_EQ(proxy.Connections(), 0u) << scheme;
    EXPECT_EQ(log->made, 0) << scheme;
  }
  EXPECT_TRUE(target.Requests().empty());
}

// Each spelling of a proxy variable gets one verdict, the proxy parse's, which the NTLM transport takes as the
// plain one does: what one refuses the other refuses with the same text, before any connection (no NTLM
// message goes out to a proxy the client cannot use); what one dials the other dials. An https proxy is the
// one the NTLM transport alone refuses, its TLS session being no socket to hand over.
TEST(NtlmHandshake, BothTransportsTakeTheProxyParsesVerdictOfEachSpelling) {
  // A SOCKS or TLS greeting never ends a head for the proxy to answer: it hangs up on those once it has
  // taken the connection in, so every dialled case ends by the proxy's doing, after it has counted it.
  test_support::StallServer proxy("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                                  true);
  const std::string at = "127.0.0.1:" + std::to_string(proxy.Port());
  const std::string unsupported = "invalid proxy URL in HTTPS_PROXY: Unsupported proxy scheme";
  const std::string noSlashes = "invalid proxy URL in HTTPS_PROXY: a scheme must be followed by \"//\"";
  const std::string blanks = "invalid proxy URL in HTTPS_PROXY: blanks or control characters at its start or end";
  const std::string httpsRefused = "proxyconnect tcp: NTLM authentication through an https proxy is not supported";
  struct Case {
    std::string value;
    std::string plain;  // the refusal, or "" when the proxy is dialled
    std::string ntlm;
  } cases[] = {
      {"http://" + at, "", ""},
      {"HTTP://" + at, "", ""},
      {"Http://u:secretpw@" + at, "", ""},
      {at, "", ""},
      {"socks5://" + at, "", ""},
      {"SOCKS://" + at, "", ""},
      {"https://" + at, "", httpsRefused},
      {"HTTPS://" + at, "", httpsRefused},
      {"ftp://u:secretpw@" + at, unsupported, unsupported},
      {"FTP://" + at, unsupported, unsupported},
      {"gopher://" + at, unsupported, unsupported},
      {"file://" + at, unsupported, unsupported},
      {"socks6://" + at, unsupported, unsupported},
      {"proxy://" + at, unsupported, unsupported},
      {"ftp:u:secretpw@" + at, noSlashes, noSlashes},
      {"https:u:secretpw@" + at, noSlashes, noSlashes},
      {" http://" + at, blanks, blanks},
      {"http://" + at + "\t", blanks, blanks},
  };
  for (const auto& c : cases) {
    for (const bool ntlm : {false, true}) {
      SCOPED_TRACE("HTTPS_PROXY=" + c.value + (ntlm ? " through NTLM" : " plain"));
      ProxyEnv env(c.value);
      auto log = std::make_shared<AuthLog>();
      Transport transport;
      if (ntlm) transport.SetProxyDialer(NewProxyDialer(fakeDialer(log)));
      Request req = get("https://platform.example/x");
      // A bound for a client that would wait on the proxy, which none of the cases should.
      req.Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      const int before = proxy.Accepted();
      auto resp = transport.RoundTrip(req);
      ASSERT_FALSE(resp);
      const std::string& want = ntlm ? c.ntlm : c.plain;
      if (want.empty()) {
        EXPECT_FALSE(resp.error().Text().starts_with("invalid proxy URL")) << resp.error().Text();
        EXPECT_GT(proxy.Accepted(), before) << resp.error().Text();
      } else {
        EXPECT_EQ(resp.error().Text(), want);
        EXPECT_EQ(proxy.Accepted(), before);
        EXPECT_EQ(log->made, 0);
      }
      EXPECT_EQ(resp.error().Text().find("secretpw"), std::string::npos) << resp.error().Text();
    }
  }
  for (const auto& head : proxy.Heads()) {
    EXPECT_TRUE(head.starts_with("CONNECT platform.example:443 HTTP/1.1\r\n")) << head;
  }
}

}  // namespace
}  // namespace net::http::ntlm
