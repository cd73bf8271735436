// Tests of command requirements: the completion rules, the order of the tests and their messages.
#include "commands/requirements.hpp"

#include <gtest/gtest.h>

#include "support/scoped_env.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace {

using commands::Requirements;

// What the configuration holds; each field is one precondition being met.
struct State {
  bool endpoint = false;
  std::string cloudType;
  bool iamToken = false;
  std::string iamEndpoint;
  bool account = false;
  bool group = false;
  bool cfEndpoint = false;
  bool kerrow = false;
  bool cfLogin = false;
  bool org = false;
  bool space = false;
};

const State kEverything{true, "public", true, "https://iam.example.test", true, true, true, false, true, true, true};

class RequirementsTest : public ::testing::Test {
 protected:
  RequirementsTest() { terminal::SetNoColor(true); }
  ~RequirementsTest() override { terminal::SetNoColor(false); }

  std::shared_ptr<core_config::Repository> config(const State& s) {
    auto c = core_config::NewCoreConfigFromPath(dir.Sub(".cf/config.json"), dir.Sub("config.json"), nullptr);
    c->SetAPIEndpoint(s.endpoint ? "https://cloud.example.test" : "");
    c->SetCloudType(s.cloudType);
    c->SetIAMToken(s.iamToken ? "bearer iam" : "");
    c->SetIAMEndpoint(s.iamEndpoint);
    c->SetAccount(s.account ? sdk::models::Account{.GUID = "acct", .Name = "Acct", .Owner = "me"}
                            : sdk::models::Account{});
    sdk::models::ResourceGroup group;
    if (s.group) group.GUID = "rg", group.Name = "default";
    c->SetResourceGroup(group);
    auto cf = c->CFConfig();
    cf->SetAPIEndpoint(s.cfEndpoint ? "https://api.cf.example.test" : "");
    cf->SetAPIVersion(s.cfEndpoint ? "2.100.0" : "");
    c->SetKerrowTargeted(s.kerrow);
    cf->SetUAAToken(s.cfLogin ? "bearer uaa" : "");
    sdk::models::OrganizationFields org;
    if (s.org) org.GUID = "org", org.Name = "myorg";
    cf->SetOrganization(org);
    cf->SetSpace(s.space ? sdk::models::SpaceFields{.GUID = "space", .Name = "dev"} : sdk::models::SpaceFields{});
    return c;
  }
  std::string check(const Requirements& r, const State& s) {
    auto result = r.Check(*config(s));
    return result ? "" : result.error().Text();
  }

  test_support::ScopedTempDir dir;
};

TEST_F(RequirementsTest, FirstUnmetPreconditionIsTheError) {
  State noLogin = kEverything;
  noLogin.iamToken = noLogin.cfLogin = false;
  State noOrg = kEverything;
  noOrg.org = noOrg.space = false;
  State orgOnly = kEverything;
  orgOnly.space = false;
  State dedicated = kEverything;
  dedicated.cloudType = "dedicated";
  State capitalPublic = kEverything;
  capitalPublic.cloudType = "Public";
  State cfLoggedInOnly = kEverything;
  cfLoggedInOnly.iamToken = false;
  State kerrow = kEverything;
  kerrow.kerrow = true;
  State noCF = kEverything;
  noCF.cfEndpoint = false;
  State noCFLogin = kEverything;
  noCFLogin.cfLogin = false;
  State noGroup = kEverything;
  noGroup.group = false;
  State noAccount = kEverything;
  noAccount.account = false;

  struct Case {
    const char* name;
    Requirements r;
    State s;
    std::string error;
  } cases[] = {
      {"empty record", {}, State{}, ""},
      {"everything", Requirements{.ResourceGroupTargeted = true, .SpaceTargeted = true}, kEverything, ""},
      {"space without endpoint",
       {.SpaceTargeted = true},
       State{},
       "No API endpoint set. Use 'vt api' to set an endpoint."},
      {"space without login", {.SpaceTargeted = true}, noLogin, "Not logged in. Use 'vt login' to log in."},
      {"space, neither org nor space",
       {.SpaceTargeted = true},
       noOrg,
       "No org and space targeted. Use 'vt target -o ORG -s SPACE' to target an org and space."},
      {"space, org only",
       {.SpaceTargeted = true},
       orgOnly,
       "No space targeted. Use 'vt target -s SPACE' to target a space."},
      {"org", {.OrgTargeted = true}, noOrg, "No org targeted. Use 'vt target -o ORG' to target an org."},
      {"public on dedicated",
       {.PublicCloudOnly = true},
       dedicated,
       "The operation is only supported in Talvane public cloud."},
      {"public is case-sensitive",
       {.PublicCloudOnly = true},
       capitalPublic,
       "The operation is only supported in Talvane public cloud."},
      {"group on dedicated before login",
       {.ResourceGroupTargeted = true},
       [&] {
         State s = dedicated;
         s.iamToken = s.cfLogin = false;
         return s;
       }(),
       "The operation is only supported in Talvane public cloud."},
      {"group",
       {.ResourceGroupTargeted = true},
       noGroup,
       "No resource group targeted. Use 'vt target -g RESOURCE_GROUP' to target a resource group."},
      {"account",
       {.HasAccount = true},
       noAccount,
       "No account targeted. Use 'vt target -c ACCOUNT_ID' to target an account."},
      {"IAM token", {.HasIAMToken = true}, cfLoggedInOnly, "The operation is not supported: IAM token is required."},
      {"public CF on Kerrow",
       {.PublicCFTargeted = true},
       kerrow,
       "The operation is not supported in the targeted Cloud Foundry environment.\nUse 'vt cf' to interact with Kerrow "
       "instance."},
      {"Kerrow on public CF",
       {.KerrowTargeted = true},
       kEverything,
       "The operation is only supported in Kerrow environment."},
      {"Kerrow without CF",
       {.KerrowTargeted = true},
       noCF,
       "No CF API endpoint set. Use 'vt target --cf' to target a CloudFoundry environment."},
      {"CF login",
       {.CFLoggedIn = true},
       noCFLogin,
       "Not logged into the CloudFoundry environment. Use 'vt target --cf' to log in."},
      {"CF login needs platform login",
       {.CFLoggedIn = true},
       [] {
         State s;
         s.endpoint = true;
         s.cfEndpoint = true;
         return s;
       }(),
       "Not logged in. Use 'vt login' to log in."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check(c.r, c.s), c.error) << c.name;
  }
}

TEST_F(RequirementsTest, CheckLeavesTheCallersRecordAlone) {
  const Requirements r{.SpaceTargeted = true};
  (void)r.Check(*config(State{}));
  EXPECT_FALSE(r.HasAPIEndpoint);
  EXPECT_FALSE(r.OrgTargeted);
}

TEST_F(RequirementsTest, CommandIsClientNameInCommandColour) {
  terminal::SetNoColor(false);
  std::string before = veltric::ClientName();
  veltric::SetClientName("./talvanecloud");
  auto result = Requirements{.HasAPIEndpoint = true}.Check(*config(State{}));
  veltric::SetClientName(before);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().Text(),
            "No API endpoint set. Use '" + terminal::CommandColor("./talvanecloud api") + "' to set an endpoint.");
  EXPECT_NE(terminal::CommandColor("x"), "x");
}

TEST_F(RequirementsTest, ResourceGroupChecks) {
  State dedicatedNext = kEverything;
  dedicatedNext.cloudType = "dedicated";
  State dedicatedOld = dedicatedNext;
  dedicatedOld.iamEndpoint = "";
  State local = kEverything;
  local.cloudType = "local";
  State noEndpoint;
  const std::string unsupported = "The operation is not supported in your targeted environment.";
  const std::string publicOnly = "The operation is only supported in Talvane public cloud.";
  auto text = [](const errs::Result<>& r) { return r ? std::string() : r.error().Text(); };

  EXPECT_EQ(text(commands::CheckResourceGroupQueryRequirement(*config(kEverything))), "");
  EXPECT_EQ(text(commands::CheckResourceGroupQueryRequirement(*config(dedicatedNext))), "");
  EXPECT_EQ(text(commands::CheckResourceGroupQueryRequirement(*config(dedicatedOld))), unsupported);
  EXPECT_EQ(text(commands::CheckResourceGroupQueryRequirement(*config(local))), unsupported);
  EXPECT_EQ(text(commands::CheckResourceGroupQueryRequirement(*config(noEndpoint))),
            "No API endpoint set. Use 'vt api' to set an endpoint.");
  State dedicatedNoAccount = dedicatedNext;
  dedicatedNoAccount.account = false;
  EXPECT_EQ(text(commands::CheckResourceGroupQueryRequirement(*config(dedicatedNoAccount))),
            "No account targeted. Use 'vt target -c ACCOUNT_ID' to target an account.");

  EXPECT_EQ(text(commands::CheckResourceGroupUpdateRequirement(*config(kEverything))), "");
  EXPECT_EQ(text(commands::CheckResourceGroupUpdateRequirement(*config(dedicatedNext))), publicOnly);
  EXPECT_EQ(text(commands::CheckResourceGroupUpdateRequirement(*config(dedicatedOld))), publicOnly);
}

}  // namespace
