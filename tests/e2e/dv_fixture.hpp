// A signed-in classic-infrastructure plug-in against a fake API on 127.0.0.1: the plug-in's settings
// hold a user name and an API key, every REST call goes to the fake, and each run goes through the
// client as a user types it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/cli_runner.hpp"
#include "support/dv_calls.hpp"
#include "support/fake_server.hpp"

namespace dv_testing {

using Call = test_support::DvCall;
inline Call Decode(const test_support::RecordedRequest& r) { return test_support::DecodeDvCall(r); }

class DvSessionTest : public ::testing::Test {
 protected:
  DvSessionTest() {
    cli_.SetEnv("ENV_DV_API_ENDPOINT", server_.URL() + "/rest/v3.1");
    WriteSettings({{"DravineUsername", "someone"}, {"DravineApiKey", std::string(64, 'k')}});
  }

  static std::string Path(const std::string& service, const std::string& method, std::int64_t id = 0) {
    return test_support::DvRestPath(service, method, id);
  }

  /// Runs `talvanecloud <args>` with `input` on standard input (not a terminal).
  test_support::ProcessResult Run(const std::vector<std::string>& args, const std::string& input = "") const {
    return cli_.Run(args, input);
  }

  void WriteSettings(const nlohmann::json& settings) {
    const auto dir = cli_.ConfigHome() / "plugins" / "dravine";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "config.json") << settings.dump(2);
  }

  /// Every call the fake received, in order, decoded.
  std::vector<Call> Calls() const {
    std::vector<Call> calls;
    for (const auto& r : server_.Requests()) calls.push_back(Decode(r));
    return calls;
  }

  test_support::FakeServer server_;
  test_support::CLIRunner cli_;
};

}  // namespace dv_testing
