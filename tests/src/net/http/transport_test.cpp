// The libcurl transport against the fake server: what goes on the wire, what comes back, TLS,
// connection reuse, failures and the proxy dialer hook.
#include "net/http/transport.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string_view>
#include <thread>

#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"
#include "support/stall_server.hpp"

namespace net::http {
namespace {

using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;
using test_support::ClosedPort;


int connectLoopback(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

Request get(const std::string& url) {
  Request r;
  r.URL = url;
  return r;
}

class StringStream : public BodyReader {
 public:
  explicit StringStream(std::string data) : data_(std::move(data)) {}
  errs::Result<size_t> Read(char* buffer, size_t size) override {
    size_t n = std::min(size, data_.size() - offset_);
    std::copy_n(data_.data() + offset_, n, buffer);
    offset_ += n;
    return n;
  }

 private:
  std::string data_;
  size_t offset_ = 0;
};

TEST(Transport, SendsOnlyTheRequestsOwnFields) {
  FakeServer server;
  server.Route("GET", "/v1/things", Reply{200, {{"Content-Type", "application/json"}}, R"({"ok":true})"});
  Transport transport;
  Request req = get(server.URL() + "/v1/things?b=2&a=%2F");
  req.Header.Add("User-Agent", "Talvane Cloud CLI 0.13.1 / linux ");
  req.Header.Add("Accept-Language", "de-DE");
  req.Header.Add("Accept-Language", "en");

  auto resp = transport.RoundTrip(req);
  ASSERT_TRUE(resp) << resp.error().Text();
  EXPECT_EQ(resp->StatusCode, 200);
  EXPECT_EQ(resp->Status, "200 OK");
  EXPECT_EQ(resp->Proto, "HTTP/1.1");
  EXPECT_EQ(resp->Body, R"({"ok":true})");
  EXPECT_EQ(resp->ContentLength, 11);
  EXPECT_EQ(resp->Header.Get("Content-Type"), "application/json");
  EXPECT_EQ(resp->URL, req.URL);

  auto got = server.Requests().at(0);
  EXPECT_EQ(got.Query, "b=2&a=%2F");
  // The server trims the value's trailing blank (optional white space in HTTP).
  EXPECT_EQ(got.Header("User-Agent"), "Talvane Cloud CLI 0.13.1 / linux");
  EXPECT_EQ(got.HeaderValues("Accept-Language"), (std::vector<std::string>{"de-DE", "en"}));
  EXPECT_EQ(got.Header("Host"), "127.0.0.1:" + std::to_string(server.Port()));
  for (const char* absent : {"Accept", "Accept-Encoding", "Content-Type", "Content-Length", "Expect", "Transfer-Encoding"}) {
    EXPECT_FALSE(got.HasHeader(absent)) << absent;
  }
  server.ExpectAllRoutesUsed();
}

TEST(Transport, BodiesAndMethods) {
  FakeServer server;
  auto echo = [](const RecordedRequest& r) {
    return Reply{201, {}, r.Method + ":" + r.Body + ":" + r.Header("Content-Length") + ":" + r.Header("Transfer-Encoding")};
  };
  server.Route("POST", "/p", echo);
  server.Route("PUT", "/p", echo);
  server.Route("DELETE", "/p", echo);
  server.Route("PATCH", "/p", echo);
  Transport transport;

  struct Case {
    std::string method;
    std::string body;
    bool streamed;
    int64_t length;
    std::string want;
  } cases[] = {
      {"POST", "a=1&b=2", false, -1, "POST:a=1&b=2:7:"},
      {"POST", "", false, -1, "POST::0:"},
      {"PUT", R"({"x":1})", true, 7, R"(PUT:{"x":1}:7:)"},
      {"PUT", "streamed", true, -1, "PUT:streamed::chunked"},
      {"DELETE", "", false, -1, "DELETE:::"},
      {"PATCH", "z", false, -1, "PATCH:z:1:"},
  };
  for (const auto& c : cases) {
    Request req = get(server.URL() + "/p");
    req.Method = c.method;
    if (c.streamed) {
      req.BodyStream = std::make_shared<StringStream>(c.body);
      req.ContentLength = c.length;
    } else {
      req.Body = c.body;
    }
    auto resp = transport.RoundTrip(req);
    ASSERT_TRUE(resp) << c.method << ": " << resp.error().Text();
    EXPECT_EQ(resp->Status, "201 Created");
    EXPECT_EQ(resp->Body, c.want) << c.method << " " << c.body;
  }
  for (const auto& r : server.Requests()) EXPECT_FALSE(r.HasHeader("Content-Type")) << r.Method;
}

TEST(Transport, HeadAndChunkedAndEncodedRepliesAreLeftAsSent) {
  FakeServer server;
  server.Route("GET", "/chunked", Reply{200, {}, std::string(5000, 'x'), true});
  server.Route("GET", "/gzip", Reply{200, {{"Content-Encoding", "gzip"}}, "not really gzip"});
  server.Route("GET", "/head", Reply{200, {{"X-Kind", "head"}}, "body"});
  Transport transport;

  Request chunked = get(server.URL() + "/chunked");
  auto resp = transport.RoundTrip(chunked);
  ASSERT_TRUE(resp);
  EXPECT_EQ(resp->Body.size(), 5000u);
  EXPECT_EQ(resp->ContentLength, -1);

  Request gzip = get(server.URL() + "/gzip");
  resp = transport.RoundTrip(gzip);
  ASSERT_TRUE(resp);
  EXPECT_EQ(resp->Body, "not really gzip");
  EXPECT_EQ(resp->Header.Get("Content-Encoding"), "gzip");

  Request head = get(server.URL() + "/head");
  head.Method = "HEAD";
  resp = transport.RoundTrip(head);
  ASSERT_TRUE(resp);
  EXPECT_EQ(resp->Header.Get("X-Kind"), "head");
  EXPECT_EQ(resp->Body, "");
}

TEST(Transport, ReusesOneConnectionPerServer) {
  FakeServer server;
  server.Route("GET", "/a", Reply{200, {}, "a"});
  server.Route("POST", "/b", Reply{204, {}, ""});
  Transport transport;
  for (int i = 0; i < 4; ++i) {
    Request a = get(server.URL() + "/a");
    ASSERT_TRUE(transport.RoundTrip(a));
    Request b = get(server.URL() + "/b");
    b.Method = "POST";
    b.Body = "x";
    ASSERT_TRUE(transport.RoundTrip(b));
  }
  EXPECT_EQ(server.Requests().size(), 8u);
  EXPECT_EQ(server.Connections(), 1u);
}

TEST(Transport, ConcurrentRequestsShareTheTransport) {
  FakeServer server;
  server.Route("GET", "/n", [](const RecordedRequest& r) { return Reply{200, {}, r.Query}; });
  Transport transport;
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        std::string q = std::to_string(t) + "-" + std::to_string(i);
        Request req = get(server.URL() + "/n?" + q);
        auto resp = transport.RoundTrip(req);
        if (resp && resp->Body == q) ++good;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(good.load(), 40);
  EXPECT_LE(server.Connections(), 4u);
}

// A server on 127.0.0.1 that answers every connection at once with an HTTP reply, whatever comes in.
class PlainReplier {
 public:
  PlainReplier() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(listenFd_, 4) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
      return;
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      const int fd = ::accept(listenFd_, nullptr, nullptr);
      if (fd < 0) return;
      constexpr std::string_view reply = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      (void)!::write(fd, reply.data(), reply.size());
      char sink[4096];
      while (::read(fd, sink, sizeof sink) > 0) {
      }
      ::close(fd);
    });
  }
  ~PlainReplier() {
    ::shutdown(listenFd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
  }
  PlainReplier(const PlainReplier&) = delete;
  PlainReplier& operator=(const PlainReplier&) = delete;
  int Port() const { return port_; }

 private:
  int listenFd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(Transport, CertificateChecks) {
  FakeServer server(FakeServer::Scheme::HTTPS);
  server.Route("GET", "/x", Reply{200, {}, "secure"});

  Transport strict;
  Request req = get(server.URL() + "/x");
  auto resp = strict.RoundTrip(req);
  ASSERT_FALSE(resp);
  const auto* cert = resp.error().As<CertificateError>();
  ASSERT_NE(cert, nullptr) << resp.error().Text();
  EXPECT_EQ(cert->URL(), req.URL);
  EXPECT_EQ(resp.error().Text(), "x509: certificate signed by unknown authority");

  // A failed handshake that is not about the certificate is worded with the TLS library's own texts,
  // which it loads itself once TLS is first used.
  PlainReplier plain;
  Request toPlain = get("https://127.0.0.1:" + std::to_string(plain.Port()) + "/x");
  resp = strict.RoundTrip(toPlain);
  ASSERT_FALSE(resp);
  EXPECT_EQ(resp.error().As<CertificateError>(), nullptr) << resp.error().Text();
  EXPECT_NE(resp.error().Text().find("SSL routines::wrong version number"), std::string::npos) << resp.error().Text();

  TransportOptions insecure;
  insecure.InsecureSkipVerify = true;
  Transport lax(insecure);
  resp = lax.RoundTrip(req);
  ASSERT_TRUE(resp) << resp.error().Text();
  EXPECT_EQ(resp->Body, "secure");
}

// A refused certificate reads alike whichever TLS library checked it; Schannel names its verdict only in
// the message, and its own check fails the handshake as a whole.
TEST(Transport, CertificateRefusalsOfEitherTLSLibrary) {
  using R = CertificateRefusalReason;
  using V = CertificateVerdict;
  const struct {
    bool verificationFailed;
    long verifyResult;
    const char* detail;
    std::optional<CertificateRefusalReason> want;
  } cases[] = {
      {true, 18, "SSL certificate problem: self-signed certificate", R{V::kUnknownAuthority, "x509: certificate signed by unknown authority"}},
      {true, 10, "SSL certificate problem: certificate has expired", R{V::kExpired, "x509: certificate has expired or is not yet valid"}},
      {true, 0, "SSL: no alternative certificate subject name matches target host name 'h.test'",
       R{V::kWrongName, "x509: certificate is not valid for h.test"}},
      {false, 0,
       "schannel: next InitializeSecurityContext failed: SEC_E_UNTRUSTED_ROOT (0x80090325) - The certificate chain "
       "was issued by an authority that is not trusted.",
       R{V::kUnknownAuthority, "x509: certificate signed by unknown authority"}},
      {false, 0, "schannel: next InitializeSecurityContext failed: Unknown error (0x800B0109)",
       R{V::kUnknownAuthority, "x509: certificate signed by unknown authority"}},
      {false, 0, "schannel: next InitializeSecurityContext failed: SEC_E_CERT_EXPIRED (0x80090328)",
       R{V::kExpired, "x509: certificate has expired or is not yet valid"}},
      {true, 0, "schannel: CertGetCertificateChain trust error CERT_TRUST_IS_UNTRUSTED_ROOT",
       R{V::kUnknownAuthority, "x509: certificate signed by unknown authority"}},
      {true, 0,
       "schannel: CertGetNameString() failed to match connection hostname (h.test) against server certificate names",
       R{V::kWrongName, "x509: certificate is not valid for h.test"}},
      {true, 0, "schannel: SEC_E_WRONG_PRINCIPAL (0x80090322)", R{V::kWrongName, "x509: certificate is not valid for h.test"}},
      {true, 0, "some other verdict", R{V::kOther, "x509: some other verdict"}},
      // Handshake failures that are not about the certificate stay plain errors.
      {false, 0, "schannel: next InitializeSecurityContext failed: SEC_E_ILLEGAL_MESSAGE (0x80090326)", std::nullopt},
      {false, 0, "error:0A00010B:SSL routines::wrong version number", std::nullopt},
      {false, 20, "OpenSSL SSL_connect: Connection reset by peer", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CertificateRefusal(c.verificationFailed, c.verifyResult, c.detail, "h.test"), c.want) << c.detail;
  }
}

TEST(Transport, FailuresHaveFixedTexts) {
  Transport transport;
  int port = ClosedPort();
  struct Case {
    std::string url;
    std::string want;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(port) + "/",
       "dial tcp 127.0.0.1:" + std::to_string(port) + ": connect: connection refused"},
      {"ftp://127.0.0.1/x", "unsupported protocol scheme \"ftp\""},
      {"http:///nohost", "http: no Host in request URL"},
  };
  for (const auto& c : cases) {
    Request req = get(c.url);
    auto resp = transport.RoundTrip(req);
    ASSERT_FALSE(resp) << c.url;
    EXPECT_EQ(resp.error().Text(), c.want);
  }
}

// A proxy that cannot be reached is named in the failure, not the target behind it.
TEST(Transport, ProxyFailuresNameTheProxy) {
  const std::string port = std::to_string(ClosedPort());
  const std::string unnamed(70, 'p');  // a label too long to resolve: refused before any lookup is sent
  struct Case {
    std::string proxy, want;
  } cases[] = {
      {"http://127.0.0.1:" + port, "proxyconnect tcp: dial tcp 127.0.0.1:" + port + ": connect: connection refused"},
      {"http://" + unnamed + ".test:3128", "proxyconnect tcp: dial tcp: lookup " + unnamed + ".test: no such host"},
  };
  for (const auto& c : cases) {
    test_support::ScopedEnv env;
    env.Set("HTTP_PROXY", c.proxy).Unset("http_proxy").Unset("NO_PROXY").Unset("no_proxy");
    Transport transport;
    Request req = get("http://zido.example.test/v2/info");
    auto resp = transport.RoundTrip(req);
    ASSERT_FALSE(resp) << c.proxy;
    EXPECT_EQ(resp.error().Text(), c.want);
  }
}

// Through a plain proxy an http target is asked in absolute form, and the proxy URL's user information
// becomes the proxy's basic credentials (decoded, as the URL escapes them).
TEST(Transport, AnHttpTargetThroughAProxyIsAskedInAbsoluteFormWithTheProxysCredentials) {
  FakeServer proxy;
  proxy.Route("GET", "http://platform.example/v2/info", Reply{200, {}, "proxied"});
  struct Case {
    std::string userinfo, credentials;  // "" / "": no header
  } cases[] = {{"", ""}, {"ann:s%40cret@", "Basic YW5uOnNAY3JldA=="}};
  for (const auto& c : cases) {
    test_support::ScopedEnv env;
    env.Set("HTTP_PROXY", "http://" + c.userinfo + "127.0.0.1:" + std::to_string(proxy.Port()))
        .Unset("http_proxy")
        .Unset("NO_PROXY")
        .Unset("no_proxy");
    Transport transport;
    Request req = get("http://platform.example/v2/info?x=1");
    auto resp = transport.RoundTrip(req);
    ASSERT_TRUE(resp) << resp.error().Text();
    EXPECT_EQ(resp->Body, "proxied");
    const RecordedRequest sent = proxy.Requests().back();
    EXPECT_EQ(sent.Path, "http://platform.example/v2/info");
    EXPECT_EQ(sent.Query, "x=1");
    EXPECT_EQ(sent.Header("Proxy-Authorization"), c.credentials) << c.userinfo;
  }
}

// A proxy variable that does not parse as a proxy URL fails the request before anything is sent: no
// connection reaches the proxy, the error names the variable and shows no password; every variable of
// either spelling, for the targets it serves.
TEST(Transport, AProxyThatDoesNotParseIsRefusedBeforeAnyConnection) {
  // Counts every connection and answers each request head with a refusal: none may come.
  test_support::StallServer proxy("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  const std::string at = "127.0.0.1:" + std::to_string(proxy.Port());
  const std::string values[] = {"https:u:secretpw@" + at,   "socks5:u:secretpw@" + at,          "u:secretpw@" + at,
                                " http://u:secretpw@" + at, "http://u:secretpw@" + at + "\t", "http://u:secretpw@[" + at};
  struct Variable {
    const char* name;
    const char* target;
  } variables[] = {{"HTTP_PROXY", "http://platform.example/v2/info"},
                   {"http_proxy", "http://platform.example/v2/info"},
                   {"HTTPS_PROXY", "https://platform.example/v2/info"},
                   {"https_proxy", "https://platform.example/v2/info"}};
  int dialed = 0;  // with a proxy dialer (NTLM's) as without
  for (const bool dialer : {false, true}) {
    for (const auto& variable : variables) {
      for (const auto& value : values) {
        test_support::ScopedEnv env;
        for (const char* name : {"HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy", "NO_PROXY", "no_proxy"}) {
          env.Unset(name);
        }
        env.Set(variable.name, value);
        Transport transport;
        if (dialer) {
          transport.SetProxyDialer([&](const DialTarget&) -> errs::Result<int> {
            ++dialed;
            return connectLoopback(proxy.Port());
          });
        }
        Request req = get(variable.target);
        req.Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        auto resp = transport.RoundTrip(req);
        ASSERT_FALSE(resp) << variable.name << "=" << value;
        const std::string text = resp.error().Text();
        EXPECT_TRUE(text.starts_with(std::string("invalid proxy URL in ") + variable.name + ": ")) << text;
        EXPECT_EQ(text.find("secretpw"), std::string::npos) << text;
      }
    }
  }
  EXPECT_EQ(dialed, 0);
  EXPECT_EQ(proxy.Accepted(), 0);
  for (const auto& head : proxy.Heads()) ADD_FAILURE() << "sent to the proxy: " << head;
}

TEST(Transport, AStalledReplyIsStoppedWithATimeout) {
  struct Case {
    const char* name;
    std::string prefix;  // what the server sends before it goes quiet
    std::string want;
  } cases[] = {
      {"accepts and never answers", "", "net/http: timeout awaiting response headers"},
      {"stops in the body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"a\":", "read tcp 127.0.0.1:"},
  };
  for (const auto& c : cases) {
    test_support::StallServer server(c.prefix);
    TransportOptions options;
    options.LowSpeedTime = std::chrono::seconds(1);
    Transport transport(options);
    Request req = get(server.URL() + "/");
    const auto start = std::chrono::steady_clock::now();
    auto resp = transport.RoundTrip(req);
    ASSERT_FALSE(resp) << c.name;
    EXPECT_NE(resp.error().As<TimeoutError>(), nullptr) << c.name << ": " << resp.error().Text();
    EXPECT_EQ(resp.error().Text().rfind(c.want, 0), 0u) << c.name << ": " << resp.error().Text();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.name;
  }
  EXPECT_EQ(TransportOptions{}.LowSpeedTime, std::chrono::seconds(60));
}

// A server that takes the connection and never answers the TLS hello is left at the handshake limit, on a
// direct connection and on a dialer's tunnel alike, and named as such; a handshake that ends keeps working.
TEST(Transport, AHandshakeThatNeverEndsStopsAtItsLimit) {
  test_support::StallServer stalled;
  FakeServer tls(FakeServer::Scheme::HTTPS);
  tls.Route("GET", "/ok", Reply{200, {}, "ok"});
  test_support::ScopedEnv env;
  env.Set("HTTPS_PROXY", "http://127.0.0.1:" + std::to_string(ClosedPort())).Unset("https_proxy").Unset("NO_PROXY").Unset(
      "no_proxy");
  TransportOptions options;
  options.TLSHandshakeTimeout = std::chrono::milliseconds(300);
  options.InsecureSkipVerify = true;
  struct Case {
    const char* name;
    std::string url;
  } cases[] = {
      {"direct", "https://127.0.0.1:" + std::to_string(stalled.Port()) + "/"},
      {"tunnelled", "https://platform.example:" + std::to_string(stalled.Port()) + "/"},
  };
  for (const auto& c : cases) {
    Transport transport(options);
    transport.SetProxyDialer([&](const DialTarget& t) -> errs::Result<int> { return connectLoopback(t.Port); });
    Request req = get(c.url);
    const auto start = std::chrono::steady_clock::now();
    auto resp = transport.RoundTrip(req);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(resp) << c.name;
    EXPECT_NE(resp.error().As<TimeoutError>(), nullptr) << c.name;
    EXPECT_EQ(resp.error().Text(), "net/http: TLS handshake timeout") << c.name;
    EXPECT_GE(took, std::chrono::milliseconds(300)) << c.name;
    EXPECT_LT(took, std::chrono::seconds(3)) << c.name;
  }
  EXPECT_EQ(stalled.Accepted(), 2);
  Transport transport(options);
  for (int i = 0; i < 2; ++i) {  // a fresh connection, then a kept one
    Request req = get(tls.URL() + "/ok");
    auto resp = transport.RoundTrip(req);
    ASSERT_TRUE(resp) << resp.error().Text();
  }
  EXPECT_EQ(TransportOptions{}.TLSHandshakeTimeout, std::chrono::seconds(10));
}

// A header line longer than the transport keeps is named as such; headers long only in sum are refused too.
TEST(Transport, OverlongReplyHeadersAreNamed) {
  FakeServer server;
  server.Route("GET", "/line", Reply{200, {{"X-Long", std::string(size_t{8} << 20, 'a')}}, "{}"});
  server.Route("GET", "/fits", Reply{200, {{"X-Long", std::string(90 * 1024, 'a')}}, "{}"});
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 4; ++i) many.emplace_back("X-Part-" + std::to_string(i), std::string(90 * 1024, 'a'));
  server.Route("GET", "/sum", Reply{200, many, "{}"});
  Transport transport;
  Request fits = get(server.URL() + "/fits");
  auto ok = transport.RoundTrip(fits);
  ASSERT_TRUE(ok) << ok.error().Text();
  EXPECT_EQ(ok->Header.Get("X-Long").size(), 90u * 1024);
  Request line = get(server.URL() + "/line");
  auto refused = transport.RoundTrip(line);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "http: response header line too long (more than 100 KiB)");
  Request sum = get(server.URL() + "/sum");
  refused = transport.RoundTrip(sum);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().Text().find("Too large response headers"), std::string::npos) << refused.error().Text();
}

// A folded line continues the field before it, one blank between them; it never starts a field of its own.
TEST(Transport, FoldedReplyLinesContinueTheFieldBefore) {
  FakeServer server;
  server.Route("GET", "/", Reply{200,
                                 {{"X-Note", "a\r\n Content-Disposition: attachment; filename=x.bin\r\n\t b"},
                                  {"X-Empty", "\r\n  c"},
                                  {"X-Trailing", "d\r\n "}},
                                 "{}"});
  Transport transport;
  Request req = get(server.URL() + "/");
  auto resp = transport.RoundTrip(req);
  ASSERT_TRUE(resp) << resp.error().Text();
  EXPECT_EQ(resp->Header.Values("X-Note"), std::vector<std::string>{"a Content-Disposition: attachment; filename=x.bin b"});
  EXPECT_EQ(resp->Header.Get("X-Empty"), "c");
  EXPECT_EQ(resp->Header.Get("X-Trailing"), "d");
  EXPECT_FALSE(resp->Header.Has("Content-Disposition"));
}

TEST(Transport, InMemoryBodiesAreLimited) {
  FakeServer server;
  server.Route("GET", "/fits", Reply{200, {}, std::string(1024, 'a')});
  server.Route("GET", "/long", Reply{200, {}, std::string(1025, 'a')});
  Reply chunked{200, {}, std::string(4096, 'a')};
  chunked.Chunked = true;
  server.Route("GET", "/chunked", chunked);
  TransportOptions options;
  options.MaxBodyBytes = 1024;
  Transport transport(options);
  Request fits = get(server.URL() + "/fits");
  auto ok = transport.RoundTrip(fits);
  ASSERT_TRUE(ok) << ok.error().Text();
  EXPECT_EQ(ok->Body.size(), 1024u);
  for (const char* path : {"/long", "/chunked"}) {
    Request req = get(server.URL() + path);
    auto resp = transport.RoundTrip(req);
    ASSERT_FALSE(resp) << path;
    EXPECT_EQ(resp.error().Text(), "http: response body too large (more than 1024 bytes)") << path;
  }
  EXPECT_EQ(TransportOptions{}.MaxBodyBytes, size_t{128} << 20);

  // A body that goes to a file (a download) is not limited; one that a sink keeps in memory is.
  struct Counter : BodySink {
    explicit Counter(bool file) : toFile(file) {}
    bool ToFile() const override { return toFile; }
    errs::Result<> Start(const Response& head) override {
      status = head.StatusCode;
      return {};
    }
    errs::Result<> Write(std::string_view data) override {
      bytes += data.size();
      return {};
    }
    bool toFile;
    int status = 0;
    size_t bytes = 0;
  } counter(true);
  Request download = get(server.URL() + "/chunked");
  download.Sink = &counter;
  ASSERT_TRUE(transport.RoundTrip(download));
  EXPECT_EQ(counter.bytes, 4096u);

  for (const char* path : {"/fits", "/long", "/chunked"}) {
    Counter buffer(false);
    Request req = get(server.URL() + path);
    req.Sink = &buffer;
    auto resp = transport.RoundTrip(req);
    EXPECT_EQ(buffer.status, 200) << path;  // the sink saw the reply's head
    if (std::string_view(path) == "/fits") {
      ASSERT_TRUE(resp) << resp.error().Text();
      EXPECT_EQ(buffer.bytes, 1024u);
      continue;
    }
    ASSERT_FALSE(resp) << path;
    EXPECT_EQ(resp.error().Text(), "http: response body too large (more than 1024 bytes)") << path;
    EXPECT_LE(buffer.bytes, 1024u) << path;
  }
}

TEST(Transport, ProxyDialerSetsUpConnectionsToProxiedTargets) {
  FakeServer server;  // stands for the target behind the tunnel
  const std::string url = "http://platform.example:" + std::to_string(server.Port()) + "/via";
  // An http target's requests through the tunnel are in absolute form.
  server.Route("GET", url, [](const RecordedRequest& r) { return Reply{200, {}, r.Header("Host")}; });
  test_support::ScopedEnv env;
  env.Set("HTTP_PROXY", "http://127.0.0.1:" + std::to_string(ClosedPort())).Unset("http_proxy").Unset("NO_PROXY").Unset(
      "no_proxy");

  std::vector<DialTarget> dialed;
  Transport transport;
  transport.SetProxyDialer([&](const DialTarget& t) -> errs::Result<int> {
    dialed.push_back(t);
    return connectLoopback(server.Port());
  });
  for (int i = 0; i < 2; ++i) {
    Request req = get(url);
    auto resp = transport.RoundTrip(req);
    ASSERT_TRUE(resp) << resp.error().Text();
    EXPECT_EQ(resp->Body, "platform.example:" + std::to_string(server.Port()));
  }
  ASSERT_EQ(dialed.size(), 1u);  // the second request reuses the tunnel
  EXPECT_EQ(dialed[0].Scheme, "http");
  EXPECT_EQ(dialed[0].Host, "platform.example");
  EXPECT_EQ(dialed[0].Port, server.Port());
  EXPECT_EQ(dialed[0].ProxyHost, "127.0.0.1");
  EXPECT_EQ(server.Connections(), 1u);

  Transport refusing;
  refusing.SetProxyDialer([](const DialTarget&) -> errs::Result<int> { return errs::Fail("Forbidden"); });
  Request req = get(url);
  auto resp = refusing.RoundTrip(req);
  ASSERT_FALSE(resp);
  EXPECT_EQ(resp.error().Text(), "Forbidden");
}

TEST(Transport, LoopbackTargetsBypassTheProxy) {
  FakeServer server;
  server.Route("GET", "/direct", Reply{200, {}, "direct"});
  test_support::ScopedEnv env("HTTP_PROXY", "http://127.0.0.1:" + std::to_string(ClosedPort()));
  Transport transport;
  bool dialerCalled = false;
  transport.SetProxyDialer([&](const DialTarget&) -> errs::Result<int> {
    dialerCalled = true;
    return errs::Fail("unexpected");
  });
  Request req = get(server.URL() + "/direct");
  auto resp = transport.RoundTrip(req);
  ASSERT_TRUE(resp) << resp.error().Text();
  EXPECT_FALSE(dialerCalled);
}

}  // namespace
}  // namespace net::http
