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

#include "net/url/url.hpp"
#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"

namespace dv_testing {

/// What a REST call sent: verb, path, the three options and the body's parameters.
struct Call {
  std::string Verb;
  std::string Path;
  std::string Mask;          // objectMask as sent
  nlohmann::json Filter;     // objectFilter parsed; null when not sent
  std::string ResultLimit;   // "offset,limit"; empty when not sent
  nlohmann::json Parameters; // the body's "parameters"; null without a body
};

inline Call Decode(const test_support::RecordedRequest& r) {
  Call call{r.Method, r.Path, "", nullptr, "", nullptr};
  if (auto query = net::url::ParseQuery(r.Query)) {
    call.Mask = query->Get("objectMask");
    if (query->Has("objectFilter")) call.Filter = nlohmann::json::parse(query->Get("objectFilter"), nullptr, false);
    call.ResultLimit = query->Get("resultLimit");
  }
  if (!r.Body.empty()) {
    auto body = nlohmann::json::parse(r.Body, nullptr, false);
    if (body.is_object() && body.contains("parameters")) call.Parameters = body["parameters"];
  }
  return call;
}

class DvSessionTest : public ::testing::Test {
 protected:
  DvSessionTest() {
    cli_.SetEnv("ENV_DV_API_ENDPOINT", server_.URL() + "/rest/v3.1");
    WriteSettings({{"DravineUsername", "someone"}, {"DravineApiKey", std::string(64, 'k')}});
  }

  /// The REST path of a method: "/rest/v3.1/Dravine_Account/getVirtualGuests.json", "/<id>" before the
  /// method when given; getObject, deleteObject, createObject and editObject(s) name no method.
  static std::string Path(const std::string& service, const std::string& method, std::int64_t id = 0) {
    const bool bare = method == "getObject" || method == "deleteObject" || method == "createObject" ||
                      method == "editObject" || method == "editObjects";
    return "/rest/v3.1/Dravine_" + service + (id != 0 ? "/" + std::to_string(id) : "") + (bare ? "" : "/" + method) +
           ".json";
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
