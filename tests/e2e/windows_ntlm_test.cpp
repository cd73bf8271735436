// The Windows executable's NTLM proxy authentication under Wine: with NTLM_PROXY set, each new
// connection through the proxy is authenticated by the security support provider before the tunnel
// to the platform is used. The proxy is the fake NTLM proxy on 127.0.0.1; it tunnels to a fake
// platform on 127.0.0.1 whatever host the client names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "common/encoding/encoding.hpp"
#include "support/cli_runner.hpp"
#include "support/fake_ntlm_proxy.hpp"
#include "support/fake_server.hpp"

namespace windows_ntlm_test {
namespace {

using ::testing::HasSubstr;
using test_support::CLIRunner;
using test_support::FakeServer;
using test_support::Reply;

// The NTLM message a "Proxy-Authorization" value carries, or "" when it carries none.
std::string ntlmMessage(const std::string& value) {
  if (!value.starts_with("NTLM ")) return "";
  auto bytes = encoding::Base64StdDecode(value.substr(5));
  return bytes ? *bytes : "";
}

// The type of an NTLM message: 1 negotiate, 2 challenge, 3 authenticate; 0 when it is none.
int messageType(const std::string& message) {
  if (message.size() < 12 || message.compare(0, 8, std::string("NTLMSSP\0", 8)) != 0) return 0;
  return static_cast<unsigned char>(message[8]);
}

class WindowsNtlmProxy : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::WindowsClient()) GTEST_SKIP() << "the Windows security provider (scripts/test-windows)";
    target_.Route("GET", "/v2/info", Reply{200, {{"Content-Type", "application/json"}},
                                           R"({"region":"","console_endpoint":"https://console.platform.example","iam_endpoint":"https://iam.platform.example"})"});
    cli_.SetEnv("ZIDO_ENDPOINT", "https://zido.platform.example");
    for (const char* name : {"HTTPS_PROXY", "https_proxy"}) cli_.SetEnv(name, proxy_.URL());
  }

  CLIRunner cli_;
  FakeServer target_{FakeServer::Scheme::HTTPS};
  ntlm_test::FakeNtlmProxy proxy_{target_.Port(), ntlm_test::StructuralServerSide()};
};

// Wine's provider takes the logged-on user's credentials from Samba's ntlm_auth helper (winbind), which
// answers a challenge from cached credentials only without signing and sealing; the context
// requirements include confidentiality, so the provider refuses the challenge (0x80090308 under Wine
// 8). What the run shows: the table of secur32.dll is loaded, its negotiate message opens the
// handshake on the proxy connection (a CONNECT for an https target and for an http one alike), and the
// proxy's challenge reaches the provider, whose refusal is the request's error. The answer to the
// challenge is shown with a fake provider table by the unit tests (SSPIAuthTest). An https proxy, its
// scheme in any case, is refused before any connection to it, as is a proxy of a scheme the client does not
// speak.
TEST_F(WindowsNtlmProxy, TheProvidersNegotiateMessageOpensTheHandshakeAndItsChallengeReachesTheProvider) {
  cli_.SetEnv("NTLM_PROXY", "1");
  const std::string proxyPort = proxy_.URL().substr(proxy_.URL().rfind(':') + 1);
  const std::string refused = "Get \"https://zido.platform.example/v2/info\": proxyconnect tcp: NTLM authentication "
                              "through an https proxy is not supported\n";
  const std::string unsupported = "invalid proxy URL in HTTPS_PROXY: Unsupported proxy scheme\n";
  struct Case {
    std::string name, endpoint, proxyVariable, proxy, connect, error;
  } cases[] = {
      {"https target", "https://zido.platform.example", "HTTPS_PROXY", proxy_.URL(), "zido.platform.example:443",
       "Get \"https://zido.platform.example/v2/info\": NextBytes InitializeSecurityContext failed "},
      {"http target", "http://zido.platform.example", "HTTP_PROXY", proxy_.URL(), "zido.platform.example:80",
       "Get \"http://zido.platform.example/v2/info\": NextBytes InitializeSecurityContext failed "},
      {"https proxy", "https://zido.platform.example", "HTTPS_PROXY", "https://127.0.0.1:" + proxyPort, "", refused},
      {"HTTPS proxy", "https://zido.platform.example", "HTTPS_PROXY", "HTTPS://127.0.0.1:" + proxyPort, "", refused},
      {"Https proxy", "https://zido.platform.example", "HTTPS_PROXY", "Https://127.0.0.1:" + proxyPort, "", refused},
      // What the plain transport refuses is refused alike, before any connection.
      {"ftp proxy", "https://zido.platform.example", "HTTPS_PROXY", "ftp://127.0.0.1:" + proxyPort, "", unsupported},
      {"gopher proxy", "http://zido.platform.example", "HTTP_PROXY", "gopher://127.0.0.1:" + proxyPort, "",
       "invalid proxy URL in HTTP_PROXY: Unsupported proxy scheme\n"},
      {"file proxy", "https://zido.platform.example", "HTTPS_PROXY", "FILE://127.0.0.1:" + proxyPort, "", unsupported},
      {"unknown word", "https://zido.platform.example", "HTTPS_PROXY", "proxy://127.0.0.1:" + proxyPort, "", unsupported},
  };
  size_t seen = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cli_.SetEnv("ZIDO_ENDPOINT", c.endpoint);
    std::string lower = c.proxyVariable;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const std::string& name : {c.proxyVariable, lower}) cli_.SetEnv(name, c.proxy);
    auto r = cli_.Run({"api", c.endpoint.starts_with("https:") ? "https://api.platform.example" : "http://api.platform.example",
                       "--skip-ssl-validation"});
    EXPECT_FALSE(r.timedOut);
    auto connects = proxy_.Connects();
    ASSERT_EQ(connects.size(), seen + (c.connect.empty() ? 0 : 1)) << r.out << r.err;
    if (!c.connect.empty()) {
      const auto& negotiate = connects[seen++];
      EXPECT_EQ(negotiate.Target, c.connect) << negotiate.Head;
      EXPECT_EQ(negotiate.Header("Host"), c.connect);
      EXPECT_EQ(negotiate.Header("Proxy-Connection"), "Keep-Alive");
      EXPECT_EQ(messageType(ntlmMessage(negotiate.Header("Proxy-Authorization"))), 1) << negotiate.Head;
    }
    EXPECT_TRUE(proxy_.Problems().empty()) << proxy_.Problems().front();
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.error)) << r.out << r.err;
  }
  EXPECT_TRUE(target_.Requests().empty());
}

TEST_F(WindowsNtlmProxy, WithoutTheSwitchTheProxyGetsThePlainConnect) {
  auto r = cli_.Run({"api", "https://api.platform.example", "--skip-ssl-validation"});
  EXPECT_NE(r.exitCode, 0);
  auto connects = proxy_.Connects();
  ASSERT_FALSE(connects.empty()) << r.out << r.err;
  EXPECT_EQ(connects.front().Target, "zido.platform.example:443");
  EXPECT_EQ(connects.front().Header("Proxy-Authorization"), "");
}

}  // namespace
}  // namespace windows_ntlm_test
