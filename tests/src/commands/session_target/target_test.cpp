// Tests of the target record's metadata, option parsing, choice prompt and clearing operations.
#include "commands/target.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "commands/util/chooser.hpp"
#include "fakes.hpp"
#include "terminal/color.hpp"

namespace {

using namespace session_target_test;
using command_registry::FlagKind;

TEST(TargetMetadataTest, NameUsageAndTheNineOptionsInOrder) {
  const auto meta = commands::Target{}.GetMetadata();
  EXPECT_EQ(meta.Name, "target");
  EXPECT_TRUE(meta.Aliases.empty());
  EXPECT_TRUE(meta.Namespace.empty());
  EXPECT_TRUE(meta.IsCoreCommand());
  EXPECT_EQ(meta.Description, "Set or view the targeted region, account, resource group, org or space");
  EXPECT_EQ(meta.Usage,
            "${COMMAND_NAME} target [-r REGION_NAME | --unset-region] [-c ACCOUNT_ID] [-g RESOURCE_GROUP | "
            "--unset-resource-group] [--cf] [--cf-api ENDPOINT] [-o ORG] [-s SPACE]");
  const std::vector<std::tuple<std::string, FlagKind, std::string>> expected = {
      {"c", FlagKind::String, "Account ID"},
      {"r", FlagKind::String, "Name of region, such as 'us-south' or 'eu-gb'"},
      {"g", FlagKind::String, "Name of resource group"},
      {"cf", FlagKind::Bool, "Interactively select the target organization and space"},
      {"cf-api", FlagKind::String, "Cloud Foundry API endpoint"},
      {"o", FlagKind::String, "Name of organization to be targeted"},
      {"s", FlagKind::String, "Name of space to be targeted"},
      {"unset-resource-group", FlagKind::Bool, "Unset targeted resource group"},
      {"unset-region", FlagKind::Bool, "Unset targeted region"},
  };
  ASSERT_EQ(meta.Flags.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(meta.Flags[i].Name, std::get<0>(expected[i]));
    EXPECT_EQ(meta.Flags[i].Kind, std::get<1>(expected[i])) << meta.Flags[i].Name;
    EXPECT_EQ(meta.Flags[i].Usage, std::get<2>(expected[i]));
  }
}

using Opt = std::optional<std::string>;

TEST(ParseTargetParamsTest, GivenEmptyAndAbsentOptionsStayApart) {
  struct Case {
    std::map<std::string, std::string, std::less<>> given;
    Opt account, group, region, api, org, space;
    bool interactive;
  } cases[] = {
      {{}, {}, {}, {}, {}, {}, {}, false},
      {{{"c", ""}}, "", {}, {}, {}, {}, {}, false},
      {{{"c", "acct"}, {"g", "dev"}, {"r", "eu-gb"}}, "acct", "dev", "eu-gb", {}, {}, {}, false},
      {{{"unset-region", ""}, {"unset-resource-group", ""}}, {}, "", "", {}, {}, {}, false},
      {{{"r", "us-south"}, {"unset-region", ""}, {"g", "x"}, {"unset-resource-group", ""}}, {}, "x", "us-south",
       {}, {}, {}, false},
      {{{"r", ""}}, {}, {}, "", {}, {}, {}, false},
      {{{"unset-region", "false"}}, {}, {}, {}, {}, {}, {}, false},
      {{{"cf", ""}, {"cf-api", "https://api.cf.test"}, {"o", "org"}, {"s", ""}}, {}, {}, {},
       "https://api.cf.test", "org", "", true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const auto p = commands::parseTargetParams(OptionsContext(c.given));
    EXPECT_EQ(p.accountID, c.account) << i;
    EXPECT_EQ(p.resourceGroup, c.group) << i;
    EXPECT_EQ(p.region, c.region) << i;
    EXPECT_EQ(p.cf.APIEndpoint, c.api) << i;
    EXPECT_EQ(p.cf.Org, c.org) << i;
    EXPECT_EQ(p.cf.Space, c.space) << i;
    EXPECT_EQ(p.cf.Interactive, c.interactive) << i;
  }
}

struct PromptRun {
  errs::Result<int> index;
  std::string output;
};

PromptRun prompt(const std::string& input, const std::vector<std::string>& choices, bool required) {
  std::istringstream in(input);
  std::ostringstream out, err;
  auto ui = terminal::NewUI(in, out, err);
  auto index = commands::util::ChooseListed(*ui, {.Message = "Select a space:", .Choices = choices, .Required = required});
  return {index, out.str()};
}

TEST(ChooseListedTest, ReturnsThePositionOfTheChosenText) {
  terminal::SetNoColor(true);
  const std::vector<std::string> choices = {"dev", "prod", "dev"};
  struct Case {
    std::string input;
    bool required;
    int index;
  } cases[] = {
      {"2\n", false, 1},
      {"3\n", false, 0},  // the third choice's text equals the first one's
      {"\n", false, -1},
      {"\n1\n", true, 0},  // an empty answer is asked again when one is required
  };
  for (const auto& c : cases) {
    auto run = prompt(c.input, choices, c.required);
    ASSERT_TRUE(run.index) << c.input << run.index.error().Text();
    EXPECT_EQ(*run.index, c.index) << c.input;
    EXPECT_TRUE(run.output.starts_with("\n")) << run.output;
    EXPECT_NE(run.output.find("Select a space:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("2. prod"), std::string::npos) << run.output;
  }
  auto closed = prompt("", choices, true);
  ASSERT_FALSE(closed.index);
  EXPECT_TRUE(closed.index.error().Text().starts_with("Could not read from input: ")) << closed.index.error().Text();
  terminal::SetNoColor(false);
}

TEST(ClearTest, EachOperationDropsOnlyItsValues) {
  TempConfig temp;
  auto& config = *temp.config;
  auto cf = config.CFConfig();
  auto fill = [&] {
    config.SetIAMToken("bearer iam");
    config.SetAccount({.GUID = "acct", .Name = "Acme", .Owner = "me"});
    config.SetResourceGroup(Group("rg", "default"));
    config.SetRegion({.ZIDOID = "z", .Name = "us-south"});
    cf->SetAPIEndpoint("https://api.cf.test");
    cf->SetAPIVersion("2.1");
    cf->SetAuthenticationEndpoint("https://login.cf.test");
    cf->SetUAAEndpoint("https://uaa.cf.test");
    cf->SetUAAToken("bearer uaa");
    cf->SetUAARefreshToken("refresh");
    cf->SetOrganization(Org("o", "org"));
    cf->SetSpace(Space("s", "dev"));
    config.SetKerrowEnvID("kerrow-1");
    config.SetKerrowTargeted(true);
  };

  fill();
  commands::clearCF(config);
  EXPECT_FALSE(cf->HasAPIEndpoint());
  EXPECT_EQ(cf->APIEndpoint(), "");
  EXPECT_EQ(cf->AuthenticationEndpoint(), "");
  EXPECT_EQ(cf->UAAEndpoint(), "");
  EXPECT_EQ(cf->UAAToken(), "");
  EXPECT_EQ(cf->UAARefreshToken(), "");
  EXPECT_FALSE(cf->HasTargetedOrganization());
  EXPECT_FALSE(cf->HasTargetedSpace());
  EXPECT_FALSE(config.HasTargetedKerrow());
  EXPECT_EQ(config.KerrowEnvID(), "");
  EXPECT_EQ(config.IAMToken(), "bearer iam");
  EXPECT_TRUE(config.HasTargetedAccount());
  EXPECT_TRUE(config.HasTargetedRegion());

  fill();
  commands::clearSpace(*cf);
  EXPECT_TRUE(cf->HasTargetedOrganization());
  EXPECT_FALSE(cf->HasTargetedSpace());
  fill();
  commands::clearOrgAndSpace(*cf);
  EXPECT_FALSE(cf->HasTargetedOrganization());
  EXPECT_FALSE(cf->HasTargetedSpace());
  EXPECT_EQ(cf->UAAToken(), "bearer uaa");

  fill();
  commands::clearAccount(config);
  EXPECT_FALSE(config.HasTargetedAccount());
  EXPECT_TRUE(config.HasTargetedResourceGroup());
  commands::clearResourceGroup(config);
  EXPECT_FALSE(config.HasTargetedResourceGroup());
  EXPECT_TRUE(config.HasTargetedRegion());
  commands::clearRegionInConfig(config);
  EXPECT_FALSE(config.HasTargetedRegion());
  EXPECT_EQ(config.CurrentRegion(), sdk::models::Region{});
  EXPECT_TRUE(cf->HasTargetedSpace());
}

}  // namespace
