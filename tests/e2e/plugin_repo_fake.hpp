// The plug-in repository of the plug-in end-to-end tests: the fake on 127.0.0.1 as the configured
// repository "mine".
#pragma once

#include <fstream>

#include <nlohmann/json.hpp>

#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"

namespace plugin_e2e {

/// Configures "mine" as the fake's address (update checks and usage statistics off) and serves `index`,
/// the list under "plugins", as it is at each request, at /vt/list.
inline void ServePluginRepository(const test_support::CLIRunner& cli, test_support::FakeServer& server,
                                  const nlohmann::json& index) {
  const nlohmann::json core{{"CheckCLIVersionDisabled", true},
                            {"UsageStatsDisabled", true},
                            {"PluginRepos", {{{"Name", "mine"}, {"URL", server.URL()}}}}};
  std::ofstream(cli.ConfigHome() / "config.json") << core.dump();
  server.Route("GET", "/vt/list", [&index](const test_support::RecordedRequest&) {
    return test_support::Reply{200, {{"Content-Type", "application/json"}}, nlohmann::json{{"plugins", index}}.dump()};
  });
}

}  // namespace plugin_e2e
