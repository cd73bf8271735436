// A proxy variable whose value is no proxy URL (a scheme without "//", blanks at an end, a text that does not
// parse, a scheme the client does not speak): the command fails before any connection, with NTLM
// authentication of the proxy on or off, and the error names the variable without the password.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/cli_runner.hpp"
#include "support/stall_server.hpp"

namespace proxy_url_e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(ProxyURLTest, AProxyURLThatDoesNotParseSendsNothingAndShowsNoPassword) {
  // Counts every connection and answers each request head with a refusal: none may come.
  test_support::StallServer proxy("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  const std::string at = "127.0.0.1:" + std::to_string(proxy.Port());
  const std::string values[] = {"https:u:secretpw@" + at, "socks5:u:secretpw@" + at, "http://u:secretpw@" + at + " ",
                                "\thttp://u:secretpw@" + at, "http://u:secretpw@" + at + ":" + std::to_string(proxy.Port())};
  struct Client {
    std::string name;
    std::vector<std::string> args;
  } clients[] = {
      {"core", {"api", "https://api.platform.example"}},
      {"infrastructure XML-RPC", {"dv", "call-api", "Account", "getObject"}},
  };
  test_support::CLIRunner cli;
  // The infrastructure plug-in signed in, so that its call goes out.
  std::filesystem::create_directories(cli.ConfigHome() / "plugins" / "dravine");
  std::ofstream(cli.ConfigHome() / "plugins" / "dravine" / "config.json")
      << R"({"DravineUsername": "someone", "DravineApiKey": ")" << std::string(64, 'k') << "\"}";
  cli.SetEnv("ZIDO_ENDPOINT", "https://zido.platform.example");
  cli.SetEnv("ENV_DV_API_ENDPOINT", "https://dv.platform.example/xmlrpc/v3.1");
  cli.SetEnv("TALVANECLOUD_HTTP_TIMEOUT", "5");
  cli.SetEnv("NO_PROXY", std::nullopt);
  cli.SetEnv("no_proxy", std::nullopt);
  for (const char* ntlm : {"", "1"}) {
    cli.SetEnv("NTLM_PROXY", ntlm);
    for (const auto& client : clients) {
      for (const auto& value : values) {
        for (const char* name : {"HTTPS_PROXY", "https_proxy"}) {
          SCOPED_TRACE(client.name + ", " + name + "=" + value + ", NTLM_PROXY=" + ntlm);
          cli.SetEnv("HTTPS_PROXY", std::nullopt);
          cli.SetEnv("https_proxy", std::nullopt);
          cli.SetEnv(name, value);
          const auto run = cli.Run(client.args);
          ASSERT_FALSE(run.timedOut);
          EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
          // A Windows environment's names ignore case: the client finds either spelling as the first name it reads.
          const std::string seen = test_support::WindowsClient() ? "HTTPS_PROXY" : name;
          EXPECT_THAT(run.out + run.err, HasSubstr("invalid proxy URL in " + seen + ": ")) << run.out << run.err;
          EXPECT_THAT(run.out + run.err, Not(HasSubstr("secretpw")));
        }
      }
    }
  }
  EXPECT_EQ(proxy.Accepted(), 0);
  for (const auto& head : proxy.Heads()) ADD_FAILURE() << "sent to the proxy: " << head;
}

// A proxy of a scheme the client cannot use is refused alike with NTLM on or off: with the mechanism and a
// user's credentials at hand, no CONNECT, and so no NTLM message, reaches the proxy.
TEST(ProxyURLTest, AProxyOfASchemeTheClientCannotUseGetsNoNtlmMessage) {
  test_support::StallServer proxy("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  const std::string at = "127.0.0.1:" + std::to_string(proxy.Port());
  test_support::CLIRunner cli;
  std::ofstream(cli.ConfigHome() / "ntlm-users") << "DOM:bob:s3cret\n";
  cli.SetEnv("NTLM_USER_FILE", (cli.ConfigHome() / "ntlm-users").string());
  cli.SetEnv("NTLMUSER", "bob");
  cli.SetEnv("TALVANECLOUD_HTTP_TIMEOUT", "5");
  cli.SetEnv("NO_PROXY", std::nullopt);
  cli.SetEnv("no_proxy", std::nullopt);
  cli.SetEnv("https_proxy", std::nullopt);
  for (const std::string scheme : {"ftp", "FTP", "gopher", "file", "socks6", "proxy"}) {
    const std::string value = scheme + "://u:secretpw@" + at;
    cli.SetEnv("HTTPS_PROXY", value);
    std::string plain;
    for (const char* ntlm : {"", "1"}) {
      SCOPED_TRACE("HTTPS_PROXY=" + value + ", NTLM_PROXY=" + ntlm);
      cli.SetEnv("NTLM_PROXY", ntlm);
      const auto run = cli.Run({"api", "https://api.platform.example"});
      ASSERT_FALSE(run.timedOut);
      EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
      EXPECT_THAT(run.out + run.err, HasSubstr("invalid proxy URL in HTTPS_PROXY: Unsupported proxy scheme")) << run.out << run.err;
      EXPECT_THAT(run.out + run.err, Not(HasSubstr("secretpw")));
      if (*ntlm == '\0') {
        plain = run.out + run.err;
      } else {
        EXPECT_EQ(run.out + run.err, plain);
      }
    }
  }
  EXPECT_EQ(proxy.Accepted(), 0);
  for (const auto& head : proxy.Heads()) ADD_FAILURE() << "sent to the proxy: " << head;
}

}  // namespace
}  // namespace proxy_url_e2e
