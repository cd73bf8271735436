// A server that takes the connection and never answers the TLS hello: the core's client, a plug-in's client
// and the infrastructure session all give up at the handshake's limit of 10 s, with the text that names the
// handshake.
#include <chrono>
#include <string>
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

std::string httpsURL(const test_support::StallServer& server) { return "https://127.0.0.1:" + std::to_string(server.Port()); }

// Runs the command line and checks that it ended at the handshake's limit, naming it.
void expectHandshakeTimeout(test_support::CLIRunner& cli, const std::vector<std::string>& args,
                            const test_support::StallServer& server) {
  cli.SetEnv("TALVANECLOUD_HTTP_TIMEOUT", "0");  // no overall limit
  cli.Options().timeout = std::chrono::seconds(60);
  const auto start = std::chrono::steady_clock::now();
  const auto run = cli.Run(args);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(run.timedOut) << "the command hung";
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_THAT(run.out + run.err, HasSubstr("net/http: TLS handshake timeout"));
  EXPECT_GE(took, std::chrono::milliseconds(9500));
  // Well below the 30 s of a connection's limit, with room for the client's (and a plug-in child's) start on a
  // loaded machine, where a Windows client under Wine takes seconds to start.
  EXPECT_LT(took, std::chrono::seconds(20));
  EXPECT_GE(server.Accepted(), 1);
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
  expectHandshakeTimeout(cli_, {"catalog", "runtimes"}, server);
}

class DvHandshakeTimeoutTest : public dv_testing::DvSessionTest {};

TEST_F(DvHandshakeTimeoutTest, TheInfrastructureSessionStopsAtTheHandshakeLimit) {
  test_support::StallServer server;
  cli_.SetEnv("ENV_DV_API_ENDPOINT", httpsURL(server) + "/rest/v3.1");
  expectHandshakeTimeout(cli_, {"dv", "call-api", "Account", "getObject"}, server);
}

}  // namespace
}  // namespace handshake_e2e
