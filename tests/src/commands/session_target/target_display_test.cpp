// Tests of the target summary and its account and user texts.
#include "commands/target_display.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "fakes.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace target_display_test {
namespace {

using namespace session_target_test;

class ShowConfigurationTest : public ::testing::Test {
 protected:
  ShowConfigurationTest() : savedName_(veltric::ClientName()) {
    terminal::SetNoColor(true);
    veltric::SetClientName("vt");
  }
  ~ShowConfigurationTest() override {
    terminal::SetNoColor(false);
    veltric::SetClientName(savedName_);
  }

  // A logged-in session on a public cloud with nothing targeted.
  void loggedIn() {
    config().SetAPIEndpoint("https://cloud.example.test");
    config().SetCloudType("public");
    config().SetIAMToken(Token(R"({"email":"me@example.test"})"));
  }

  std::string show() {
    std::istringstream in;
    std::ostringstream out, err;
    auto ui = terminal::NewUI(in, out, err);
    commands::showConfiguration(*ui, config());
    EXPECT_EQ(err.str(), "");
    return out.str();
  }

  // The rows of the table as label and value, blanks of the layout dropped.
  static std::vector<std::pair<std::string, std::string>> rows(const std::string& output) {
    std::vector<std::pair<std::string, std::string>> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      const auto colon = line.find(":   ");
      if (colon == std::string::npos) continue;
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      value.erase(value.find_last_not_of(' ') + 1);
      found.emplace_back(line.substr(0, colon + 1), value);
    }
    return found;
  }

  core_config::Repository& config() { return *temp_.config; }

 private:
  TempConfig temp_;
  std::string savedName_;
};

const std::string kTip =
    "\nTip: If you are managing Cloud Foundry applications and services\n"
    "- Use 'vt target --cf' to target Cloud Foundry org/space interactively, or use 'vt target --cf-api ENDPOINT "
    "-o ORG -s SPACE' to target the org/space.\n"
    "- Use 'vt cf' if you want to run the Cloud Foundry CLI with current Talvane Cloud CLI context.\n\n";

TEST_F(ShowConfigurationTest, NothingSetPrintsTheEmptyTableAndTheLoginHint) {
  EXPECT_EQ(show(), "      \nNot logged in. Use 'vt login' to log in.\n");
}

TEST_F(ShowConfigurationTest, EndpointWithoutLoginShowsEndpointRowsOnly) {
  config().SetAPIEndpoint("https://cloud.example.test");
  config().SetRegion({.ZIDOID = "z", .Name = "us-south"});
  const auto out = show();
  using Rows = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(rows(out), (Rows{{"API endpoint:", "https://cloud.example.test"}, {"Region:", "us-south"}}));
  EXPECT_TRUE(out.ends_with("\nNot logged in. Use 'vt login' to log in.\n")) << out;
}

TEST_F(ShowConfigurationTest, LoggedInWithNothingTargetedShowsHintsAndTip) {
  loggedIn();
  const auto out = show();
  using Rows = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(rows(out), (Rows{{"API endpoint:", "https://cloud.example.test"},
                             {"Region:", ""},
                             {"User:", "me@example.test"},
                             {"Account:", "No account targeted, use 'vt target -c ACCOUNT_ID'"},
                             {"Resource group:", "No resource group targeted, use 'vt target -g RESOURCE_GROUP'"},
                             {"CF API endpoint:", ""},
                             {"Org:", ""},
                             {"Space:", ""}}));
  EXPECT_TRUE(out.ends_with("Space:" + std::string(16, ' ') + "\n" + kTip)) << out;
}

TEST_F(ShowConfigurationTest, TargetedValuesAndTheTipOnlyWithoutOrgAndSpace) {
  loggedIn();
  config().SetIAMToken(Token(R"({"email":"me@example.test","account":{"bss":"a1","orvid":"778"}})"));
  config().SetAccount({.GUID = "a1", .Name = "Acme", .Owner = "me"});
  config().SetResourceGroup(Group("rg", "default"));
  auto cf = config().CFConfig();
  cf->SetAPIEndpoint("https://api.cf.test");
  cf->SetAPIVersion("2.75.0");
  cf->SetOrganization(Org("o", "my-org"));

  auto out = show();
  auto got = rows(out);
  ASSERT_EQ(got.size(), 8u) << out;
  EXPECT_EQ(got[3].second, "Acme (a1) <-> 778");
  EXPECT_EQ(got[4].second, "default");
  EXPECT_EQ(got[5].second, "https://api.cf.test (API version: 2.75.0)");
  EXPECT_EQ(got[6].second, "my-org");
  EXPECT_TRUE(out.ends_with(kTip)) << out;

  cf->SetSpace(Space("s", "dev"));
  out = show();
  EXPECT_EQ(rows(out).back().second, "dev");
  EXPECT_EQ(out.find("Tip:"), std::string::npos) << out;
}

TEST_F(ShowConfigurationTest, ResourceGroupRowOnlyWhereTheCloudHasThem) {
  struct Case {
    std::string cloudType, iamEndpoint;
    bool row;
  } cases[] = {{"public", "", true},
               {"dedicated", "https://iam.dedicated.test", true},
               {"dedicated", "", false},
               {"", "", false}};
  for (const auto& c : cases) {
    loggedIn();
    config().SetCloudType(c.cloudType);
    config().SetIAMEndpoint(c.iamEndpoint);
    const auto out = show();
    EXPECT_EQ(out.find("Resource group:") != std::string::npos, c.row) << c.cloudType << "/" << c.iamEndpoint << out;
  }
}

TEST_F(ShowConfigurationTest, ColoursPaintValuesAndTheCommandsInHints) {
  loggedIn();
  terminal::SetNoColor(false);
  const auto out = show();
  EXPECT_NE(out.find(terminal::EntityNameColor("https://cloud.example.test")), std::string::npos) << out;
  EXPECT_NE(out.find("No account targeted, use '" + terminal::CommandColor("vt target -c ACCOUNT_ID") + "'"),
            std::string::npos)
      << out;
}

TEST(DisplayTextTest, AccountText) {
  EXPECT_EQ(commands::accountDisplayText("Acme", "", "778"), "");
  EXPECT_EQ(commands::accountDisplayText("Acme", "a1", ""), "Acme (a1)");
  EXPECT_EQ(commands::accountDisplayText("100% Acme", "a1", "778"), "100% Acme (a1) <-> 778");
}

TEST(DisplayTextTest, UserTextJoinsBothIdentitiesOnlyForDedicatedIdentityLogins) {
  struct Case {
    std::string cloudType;
    bool iamToken;
    std::string text;
  } cases[] = {{"dedicated", true, "iam@example.test (public Vivuzader) <-> uaa-user (dedicated)"},
               {"public", true, "iam@example.test"},
               {"dedicated", false, "uaa@example.test"}};
  for (const auto& c : cases) {
    TempConfig temp;
    temp.config->SetCloudType(c.cloudType);
    temp.config->SetIAMToken(c.iamToken ? Token(R"({"email":"iam@example.test"})") : "");
    temp.config->CFConfig()->SetUAAToken(Token(R"({"user_name":"uaa-user","email":"uaa@example.test"})"));
    EXPECT_EQ(commands::userDisplayText(*temp.config), c.text) << c.cloudType << c.iamToken;
  }
}

}  // namespace
}  // namespace target_display_test
