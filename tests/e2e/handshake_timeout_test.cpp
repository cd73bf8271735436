// A server that takes the connection and never answers the TLS hello: the core's client, the plug-ins'
// clients and the infrastructure session all give up at the handshake's limit of 10 s, with the text that
// names the handshake, or at the overall limit of the HTTP timeout variable when that is shorter, which
// counts the handshake in.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/dv_fixture.hpp"
#include "e2e/resource_fixture.hpp"
#include "support/cli_runner.hpp"
#include "support/stall_server.hpp"

namespace handshake_e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string httpsURL(const test_support::StallServer& server) { return "https://127.0.0.1:" + std::to_string(server.Port()); }

// Runs the command line once without an overall limit and once with one of 3 s, and checks that each run
// ended at its limit, naming it.
void expectHandshakeTimeout(test_support::CLIRunner& cli, const std::vector<std::string>& args,
                            const test_support::StallServer& server) {
  struct Case {
    std::string variable;  // TALVANECLOUD_HTTP_TIMEOUT
    std::string text;
    std::chrono::milliseconds atLeast;
  } cases[] = {
      {"0", "net/http: TLS handshake timeout", std::chrono::milliseconds(9500)},
      {"3", "context deadline exceeded (Client.Timeout exceeded while awaiting headers)", std::chrono::seconds(2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("TALVANECLOUD_HTTP_TIMEOUT=" + c.variable);
    cli.SetEnv("TALVANECLOUD_HTTP_TIMEOUT", c.variable);
    const int accepted = server.Accepted();
    const auto run = cli.Run(args);
    ASSERT_FALSE(run.timedOut) << "the command hung";
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_THAT(run.out + run.err, HasSubstr(c.text));
    if (c.variable != "0") {
      EXPECT_THAT(run.out + run.err, Not(HasSubstr("TLS handshake timeout")));
    }
    ASSERT_GT(server.Accepted(), accepted);
    // Timed by the server, from the connection to its closing: the client's (and a plug-in child's) start,
    // seconds on a loaded machine for a Windows client under Wine, is not in it. Well below the 30 s of a
    // connection's limit.
    const auto deadline = std::chrono::steady_clock::now() + test_support::kHangLimit;
    while (server.Held(accepted) == std::chrono::steady_clock::duration::zero() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto held = server.Held(accepted);
    EXPECT_GE(held, c.atLeast);
    EXPECT_LT(held, std::chrono::seconds(20));
  }
}

TEST(HandshakeTimeoutTest, TheCoresClientStopsAtTheHandshakeLimit) {
  test_support::StallServer server;
  test_support::CLIRunner cli;
  cli.SetEnv("ZIDO_ENDPOINT", httpsURL(server));
  expectHandshakeTimeout(cli, {"api", httpsURL(server)}, server);
}

class PluginHandshakeTimeoutTest : public resource_e2e::ResourceE2E {};

TEST_F(PluginHandshakeTimeoutTest, APluginsClientStopsAtTheHandshakeLimit) {
  test_support::StallServer server;
  cli_.SetEnv("RESOURCE_CATALOG_ENDPOINT", httpsURL(server));
  expectHandshakeTimeout(cli_, {"catalog", "entry", "e1"}, server);
}

TEST_F(PluginHandshakeTimeoutTest, KerrowsClientStopsAtTheHandshakeLimit) {
  test_support::StallServer server;
  cli_.SetEnv("CF_ADMIN_ENDPOINT", httpsURL(server));
  expectHandshakeTimeout(cli_, {"kerrow", "environments"}, server);
}

class DvHandshakeTimeoutTest : public dv_testing::DvSessionTest {};

TEST_F(DvHandshakeTimeoutTest, TheInfrastructureSessionStopsAtTheHandshakeLimit) {
  test_support::StallServer server;
  cli_.SetEnv("ENV_DV_API_ENDPOINT", httpsURL(server) + "/rest/v3.1");
  expectHandshakeTimeout(cli_, {"dv", "call-api", "Account", "getObject"}, server);
}

}  // namespace
}  // namespace handshake_e2e
