// End-to-end runs with server texts that hold control characters and escape sequences: what the built-in
// plug-ins and the core's coloured tables let reach the terminal, and the JSON they write; and a stored
// token with line breaks, which must not become header lines of its own.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/resource_fixture.hpp"
#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"

namespace hostile_text_test {
namespace {

using ::testing::HasSubstr;
using test_support::CLIRunner;
using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;

// A window title, a cleared screen and a C1 control sequence introducer; the caret forms they show as.
const std::string kHostile = "down\x1b]0;title\x07\x1b[2J\xc2\x9b" "6n for now";
const std::string kShown = "down^[]0;title^G^[[2JM-^[6n for now";

// No byte of a control character that a terminal acts on: C0 but newline, C1 as UTF-8.
void expectNoControls(const std::string& text, const std::string& label) {
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << label;
  EXPECT_EQ(text.find('\x07'), std::string::npos) << label;
  EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos) << label;
}

// The classic-infrastructure plug-in signed in against a fake API on 127.0.0.1.
class DvHostileTextTest : public ::testing::Test {
 protected:
  DvHostileTextTest() {
    const auto dir = cli_.ConfigHome() / "plugins" / "dravine";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "config.json")
        << nlohmann::json{{"DravineUsername", "someone"}, {"DravineApiKey", std::string(64, 'k')}}.dump();
  }

  FakeServer server_;
  CLIRunner cli_;
};

TEST_F(DvHostileTextTest, FailureLinesShowTheServersTextInCaretForm) {
  // The XML-RPC fault's faultString as it came; the REST error's text decoded from its JSON escapes.
  const std::string fault =
      "<?xml version=\"1.0\"?><methodResponse><fault><value><struct><member><name>faultCode</name>"
      "<value><string>Dravine_Exception_Public</string></value></member><member><name>faultString</name>"
      "<value><string>" + kHostile + "</string></value></member></struct></value></fault></methodResponse>";
  const std::string error = nlohmann::json{{"error", kHostile}, {"code", "Dravine_Exception_Public"}}.dump();
  struct Case {
    std::string endpoint, verb, path;
    Reply reply;
  } cases[] = {
      {"/xmlrpc/v3.1", "POST", "/xmlrpc/v3.1/Dravine_Account", Reply{200, {{"Content-Type", "text/xml"}}, fault}},
      {"/rest/v3.1", "GET", "/rest/v3.1/Dravine_Account/getVirtualGuests.json",
       Reply{500, {{"Content-Type", "application/json"}}, error}},
  };
  for (const auto& c : cases) {
    cli_.SetEnv("ENV_DV_API_ENDPOINT", server_.URL() + c.endpoint);
    server_.Route(c.verb, c.path, c.reply);
    const auto run = cli_.Run({"dv", "vs", "list"});
    EXPECT_EQ(run.exitCode, 2) << c.endpoint << run.out << run.err;
    EXPECT_THAT(run.err, HasSubstr("Dravine_Exception_Public: " + kShown)) << c.endpoint;
    expectNoControls(run.out + run.err, c.endpoint);
  }
  EXPECT_EQ(server_.Requests().size(), 2u);
}

TEST_F(DvHostileTextTest, DebugLinesShowTheReplyInCaretForm) {
  cli_.SetEnv("ENV_DV_API_ENDPOINT", server_.URL() + "/rest/v3.1");
  cli_.SetEnv("TALVANECLOUD_TRACE", "true");
  server_.Route("GET", "/rest/v3.1/Dravine_Account/getVirtualGuests.json",
                Reply{500, {{"Content-Type", "text/plain"}}, kHostile});
  const auto run = cli_.Run({"dv", "vs", "list"});
  EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
  EXPECT_THAT(run.err, HasSubstr("[DEBUG] Response:  " + kShown + "\n"));
  expectNoControls(run.out + run.err, "dv vs list, traced");
}

// The core's resource groups, listed in a coloured table and as JSON.
class GroupHostileTextTest : public resource_e2e::ResourceE2E {};

TEST_F(GroupHostileTextTest, AnEscapeSequenceInANameHidesNothingInAColouredTable) {
  using resource_e2e::json;
  const std::string name = "grp\x1b[8mhidden\xc2\x85";
  server_.Route("GET", "/v1/resource_groups",
                resource_e2e::JSONReply(json{{"resources",
                                              json::array({json{{"id", "g1"},
                                                                {"account_id", resource_e2e::kAccountGUID},
                                                                {"name", name},
                                                                {"state", "ACTIVE"},
                                                                {"quota_id", "q1"}},
                                                           json{{"id", "g2"},
                                                                {"account_id", resource_e2e::kAccountGUID},
                                                                {"name", "b"},
                                                                {"state", "ACTIVE"},
                                                                {"quota_id", "q1"}}})}}));
  cli_.SetEnv("TALVANECLOUD_COLOR", "true");
  const auto listed = run({"groups"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  // The name is as wide as it shows, its own sequences in caret form inside the client's colours.
  const auto blanks = [](size_t n) { return std::string(n, ' '); };
  EXPECT_THAT(listed.out, HasSubstr("\x1b[1mName\x1b[0m" + blanks(17) + "\x1b[1mID\x1b[0m   "));
  EXPECT_THAT(listed.out, HasSubstr("\n\x1b[36;1mgrp^[[8mhiddenM-^E\x1b[0m   g1   false" + blanks(11) + "ACTIVE   \n"));
  EXPECT_THAT(listed.out, HasSubstr("\n\x1b[36;1mb\x1b[0m" + blanks(20) + "g2   false" + blanks(11) + "ACTIVE   \n"));
  EXPECT_EQ(listed.out.find("\x1b[8m"), std::string::npos);
  EXPECT_EQ(listed.out.find("\xc2\x85"), std::string::npos);

  // JSON keeps the name exactly, its controls escaped.
  cli_.SetEnv("TALVANECLOUD_COLOR", std::nullopt);
  const auto asJSON = run({"groups", "--output", "json"});
  ASSERT_EQ(asJSON.exitCode, 0) << asJSON.err;
  EXPECT_THAT(asJSON.out, HasSubstr(R"("name": "grp\u001b[8mhidden\u0085")"));
  EXPECT_EQ(json::parse(asJSON.out).at(0).at("name"), name);
}

// An IAM token that holds a line break or NUL, as a hand-edited configuration may: every client refuses to
// send it, naming the header and never showing the value.
class InjectedHeaderTest : public resource_e2e::ResourceE2E {
 protected:
  // The fixture's token, which is good for years, followed by `tail`.
  void storeTokenFollowedBy(const std::string& tail) {
    const auto path = cli_.ConfigHome() / "config.json";
    nlohmann::json core;
    std::ifstream(path) >> core;
    if (token_.empty()) token_ = core.at("IAMToken").get<std::string>();
    core["IAMToken"] = token_ + tail;
    std::ofstream(path) << core.dump();
  }

  std::string token_;
};

TEST_F(InjectedHeaderTest, ATokenWithALineBreakOrNULIsNotSent) {
  struct Case {
    std::vector<std::string> args;
    std::string cut;  // what stands between the token and the text after it
  } cases[] = {
      {{"resource", "groups"}, "\r\n"},
      {{"resource", "groups"}, "\n"},
      {{"resource", "groups"}, "\r"},
      {{"resource", "groups"}, std::string("\0", 1)},
      {{"iam", "service-ids"}, "\r\n"},
      {{"catalog", "runtimes"}, "\r\n"},
      {{"catalog", "entry", "e1"}, "\r\n"},
      {{"kerrow", "environments"}, "\r\n"},
  };
  for (const auto& c : cases) {
    const std::string label = c.args[0] + " " + c.args[1] + " " + nlohmann::json(c.cut).dump();
    storeTokenFollowedBy(c.cut + "X-Injected: yes");
    const auto r = cli_.Run(c.args);
    EXPECT_FALSE(r.timedOut) << label;
    EXPECT_EQ(r.exitCode, 1) << label << r.out << r.err;
    EXPECT_THAT(r.err, HasSubstr("net/http: invalid header field value for \"Authorization\"")) << label << r.err;
    EXPECT_EQ((r.out + r.err).find("X-Injected"), std::string::npos) << label << r.out << r.err;
  }
  for (const auto& request : server_.Requests()) {
    EXPECT_FALSE(request.HasHeader("X-Injected")) << request.Method << " " << request.Path;
  }
}

}  // namespace
}  // namespace hostile_text_test
