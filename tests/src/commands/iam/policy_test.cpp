// The usage rules of the policy-definition flags, the body built from them, the role match, and the
// member-add result check and group naming of the access-group commands.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>

#include "commands/iam/accessgroup/accessgroup.hpp"
#include "commands/iam/role_lookup.hpp"
#include "commands/iam/user_policy/flags.hpp"
#include "configuration/core_config/repository.hpp"
#include "errors/errors.hpp"
#include "support/scoped_config_home.hpp"
#include "terminal/color.hpp"

namespace iampapv1 {
// Found by argument lookup when comparing attribute lists.
bool operator==(const Attribute& a, const Attribute& b) { return a.Name == b.Name && a.Value == b.Value; }
}  // namespace iampapv1

namespace {

using iampapv1::Attribute;

// Options given by name (long names only); a bool option is given with "true" or "false".
class MapContext : public command_registry::Context {
 public:
  explicit MapContext(std::map<std::string, std::string> given) : given_(std::move(given)) {}
  bool IsSet(std::string_view name) const override { return given_.count(std::string(name)) > 0; }
  std::string String(std::string_view name) const override {
    auto it = given_.find(std::string(name));
    return it == given_.end() ? "" : it->second;
  }
  int64_t Int(std::string_view) const override { return 0; }
  bool Bool(std::string_view name) const override { return String(name) == "true"; }
  std::vector<std::string> Args() const override { return {}; }
  std::string CommandName() const override { return "user-policy-create"; }
  std::string CommandFullName() const override { return "iam user-policy-create"; }
  std::vector<std::string> CommandFlagNames() const override { return {}; }
  std::string AppName() const override { return "vt"; }
  std::vector<std::string> ParentArgs() const override { return {}; }

 private:
  std::map<std::string, std::string> given_;
};

models::Role role(const std::string& name, const std::string& service = "") {
  models::Role r;
  r.ID = *crn::Parse("crn:v1:veltric:public:" + service + "::::role:" + name);
  r.Name = name;
  r.Description = name + " role";
  return r;
}

class FakeRoles : public api::ServiceRoleRepository {
 public:
  errs::Result<std::vector<models::Role>> ListServiceRoles(const std::string& serviceName) override {
    asked.push_back(serviceName);
    return std::vector<models::Role>{role("Writer", serviceName), role("Viewer", serviceName), role("Viewer")};
  }
  errs::Result<std::vector<models::Role>> ListSystemDefinedRoles() override {
    asked.push_back("<system>");
    return std::vector<models::Role>{role("Viewer"), role("Editor")};
  }
  std::vector<std::string> asked;
};

class FakeGroups : public api::ResourceGroupRepository {
 public:
  errs::Result<models::ResourceGroup> Create(models::ResourceGroup g) override { return g; }
  errs::Result<> Delete(const std::string&) override { return {}; }
  errs::Result<std::vector<models::ResourceGroup>> FindByName(const std::optional<api::ResourceGroupQuery>& query,
                                                              const std::string& name) override {
    EXPECT_EQ(query->AccountID, "acc-1");
    std::vector<models::ResourceGroup> out;
    for (const auto& g : groups) {
      if (g.Name == name) out.push_back(g);
    }
    return out;
  }
  errs::Result<models::ResourceGroup> Get(const std::string& id) override {
    for (const auto& g : groups) {
      if (g.ID == id) return g;
    }
    return errs::Fail("Resource group " + id + " not found");
  }
  errs::Result<std::vector<models::ResourceGroup>> List(const std::optional<api::ResourceGroupQuery>&) override {
    return groups;
  }
  errs::Result<models::ResourceGroup> Update(const std::string&, const api::ResourceGroupUpdateRequest&) override {
    return models::ResourceGroup{};
  }
  std::vector<models::ResourceGroup> groups;
};

models::ResourceGroup group(std::string id, std::string name) {
  models::ResourceGroup g;
  g.ID = std::move(id);
  g.Name = std::move(name);
  return g;
}

TEST(ValidateAccessPolicyCommonFlagsTest, RulesInOrderByPresenceOnly) {
  const std::string none = "Specify either a JSON file of policy definition or at least one attribute to be updated";
  const std::string exclusive =
      "'--file' is exclusive with other flags. Specify policy contents either through a JSON file by '--file' or "
      "through other flags.";
  const struct {
    std::map<std::string, std::string> given;
    std::string message;  // "" accepted
  } cases[] = {
      {{}, none},
      {{{"region", "r"}, {"resource-type", "t"}}, none},
      {{{"file", "f"}, {"roles", ""}}, exclusive},
      {{{"file", "f"}, {"account-management", "false"}}, exclusive},
      {{{"file", "f"}, {"region", "r"}, {"resource-type", "t"}}, ""},
      {{{"service-name", "s"}}, "'--roles' is required"},
      {{{"roles", "V"}, {"resource-group-name", "a"}, {"resource-group-id", "b"}},
       "Only need to specify either '--resource-group-name' or '--resource-group-id'"},
      {{{"roles", "V"}, {"account-management", "false"}, {"service-name", "s"}},
       "'--account-management' is exclusive with other policy definition flags"},
      {{{"roles", "V"}, {"account-management", "true"}, {"region", "r"}}, ""},
      {{{"roles", ""}}, ""},
  };
  for (const auto& c : cases) {
    MapContext context(c.given);
    auto checked = commands::iam::user_policy::ValidateAccessPolicyCommonFlags(context);
    if (c.message.empty()) {
      EXPECT_TRUE(checked.has_value()) << checked.error().Text();
      continue;
    }
    ASSERT_FALSE(checked.has_value()) << c.message;
    const auto* usage = checked.error().As<errors::InvalidUsageError>();
    ASSERT_NE(usage, nullptr) << c.message;
    EXPECT_EQ(usage->Message, c.message);
  }
}

class GenerateBodyTest : public ::testing::Test {
 protected:
  GenerateBodyTest() {
    terminal::SetNoColor(true);
    config = core_config::NewCoreConfig(nullptr);
    config->SetAccount({"acc-1", "Account One", "owner@example.com"});
    groups.groups = {group("rg1", "dev"), group("rg2", "twin"), group("rg3", "twin")};
  }
  ~GenerateBodyTest() override { terminal::SetNoColor(false); }

  errs::Result<iampapv1::Policy> build(std::map<std::string, std::string> given, const std::string& input = "") {
    in.str(input);
    ui = terminal::NewUI(in, out, err);
    MapContext context(std::move(given));
    return commands::iam::user_policy::GenerateV1PolicyCommonBody(context, *config, roles, groups, *ui);
  }
  static std::vector<Attribute> attributes(const iampapv1::Policy& policy) { return policy.Resources.at(0).Attributes; }

  test_support::ScopedConfigHome home;
  std::shared_ptr<core_config::Repository> config;
  FakeRoles roles;
  FakeGroups groups;
  std::istringstream in;
  std::ostringstream out, err;
  std::unique_ptr<terminal::UI> ui;
};

TEST_F(GenerateBodyTest, AttributesInTheirOrderAndServiceTypeOnlyWhenNothingElse) {
  const struct {
    std::map<std::string, std::string> given;
    std::vector<Attribute> expected;
  } cases[] = {
      {{{"roles", "Viewer"}}, {{"serviceType", "service"}}},
      {{{"roles", "Viewer"}, {"account-management", "false"}}, {{"serviceType", "service"}}},
      {{{"roles", "Viewer"}, {"account-management", "true"}, {"region", "eu"}},
       {{"region", "eu"}, {"serviceType", "platform_service"}}},
      {{{"roles", "Viewer"},
        {"resource-group-id", "rg1"},
        {"resource", "k"},
        {"resource-type", "key"},
        {"region", "us"},
        {"service-instance", "i"},
        {"service-name", "svc"}},
       {{"serviceName", "svc"},
        {"serviceInstance", "i"},
        {"region", "us"},
        {"resourceType", "key"},
        {"resource", "k"},
        {"resourceGroupId", "rg1"}}},
      {{{"roles", "Viewer"}, {"resource-group-name", "dev"}}, {{"resourceGroupId", "rg1"}}},
      {{{"roles", "Viewer"}, {"service-name", ""}}, {{"serviceName", ""}}},
  };
  for (const auto& c : cases) {
    auto policy = build(c.given);
    ASSERT_TRUE(policy.has_value()) << policy.error().Text();
    EXPECT_EQ(attributes(*policy), c.expected);
    EXPECT_TRUE(policy->Type.empty());
    EXPECT_TRUE(policy->Subjects.empty());
    ASSERT_EQ(policy->Roles.size(), 1u);
  }
}

TEST_F(GenerateBodyTest, RolesOfTheServiceFirstThenPlatformAndOneListingPerBody) {
  auto policy = build({{"roles", "Viewer,Writer,Viewer"}, {"service-name", "svc"}});
  ASSERT_TRUE(policy.has_value()) << policy.error().Text();
  ASSERT_EQ(policy->Roles.size(), 3u);
  EXPECT_EQ(policy->Roles[0].RoleID, "crn:v1:veltric:public:svc::::role:Viewer");
  EXPECT_EQ(policy->Roles[0].Name, "Viewer");
  EXPECT_EQ(policy->Roles[0].Description, "Viewer role");
  EXPECT_EQ(policy->Roles[1].Name, "Writer");
  EXPECT_EQ(roles.asked, std::vector<std::string>{"svc"});

  auto blank = build({{"roles", "Viewer, Editor"}, {"resource-group-name", "twin"}});
  ASSERT_FALSE(blank.has_value());
  EXPECT_EQ(blank.error().Text(), "Role  Editor was not found. Valid roles are Viewer, Editor.");
  EXPECT_TRUE(out.str().empty()) << "no chooser after a failed role lookup";
}

TEST_F(GenerateBodyTest, ResourceGroupsByNameOrID) {
  auto missing = build({{"roles", "Viewer"}, {"resource-group-name", "Dev"}});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().Text(), "Resource group Dev was not found");
  auto badID = build({{"roles", "Viewer"}, {"resource-group-id", "rg9"}});
  ASSERT_FALSE(badID.has_value());
  EXPECT_EQ(badID.error().Text(), "Resource group rg9 not found");

  auto chosen = build({{"roles", "Viewer"}, {"resource-group-name", "twin"}}, "2\n");
  ASSERT_TRUE(chosen.has_value()) << chosen.error().Text();
  EXPECT_EQ(attributes(*chosen), (std::vector<Attribute>{{"resourceGroupId", "rg3"}}));
  EXPECT_EQ(out.str().rfind("Multiple resource groups found.\n\nSelect a resource group:\n", 0), 0u) << out.str();
}

TEST(FindRoleByNameTest, ExactDisplayNameFirstMatch) {
  terminal::SetNoColor(true);
  const std::vector<models::Role> roles{role("Viewer", "svc"), role("Viewer"), role("Editor")};
  const struct {
    std::string name;
    std::string crnOrError;
  } cases[] = {
      {"Viewer", "crn:v1:veltric:public:svc::::role:Viewer"},
      {"Editor", "crn:v1:veltric:public:::::role:Editor"},
      {"viewer", "Role viewer was not found. Valid roles are Viewer, Viewer, Editor."},
      {" Viewer", "Role  Viewer was not found. Valid roles are Viewer, Viewer, Editor."},
      {"crn:v1:veltric:public:::::role:Editor",
       "Role crn:v1:veltric:public:::::role:Editor was not found. Valid roles are Viewer, Viewer, Editor."},
  };
  for (const auto& c : cases) {
    auto found = commands::iam::findRoleByName(roles, c.name);
    EXPECT_EQ(found ? found->ID.String() : found.error().Text(), c.crnOrError) << c.name;
  }
  auto empty = commands::iam::findRoleByName({}, "Viewer");
  EXPECT_EQ(empty.error().Text(), "Role Viewer was not found. Valid roles are .");
  terminal::SetNoColor(false);
}

TEST(SplitRoleNamesTest, EveryCommaCutsAndNothingIsTrimmed) {
  using V = std::vector<std::string>;
  EXPECT_EQ(commands::iam::SplitRoleNames("Viewer,Editor"), (V{"Viewer", "Editor"}));
  EXPECT_EQ(commands::iam::SplitRoleNames("Viewer, Editor"), (V{"Viewer", " Editor"}));
  EXPECT_EQ(commands::iam::SplitRoleNames(""), V{""});
  EXPECT_EQ(commands::iam::SplitRoleNames("a,,b,"), (V{"a", "", "b", ""}));
}

TEST(CheckResultsTest, RefusedEntriesNameEveryTypedPositionOfTheirID) {
  using iamuumv1::response::AddedGroupMember;
  namespace ag = commands::iam::accessgroup;
  const std::vector<std::string> ids{"i-a", "i-b", "i-a"};
  const std::vector<std::string> typed{"a", "b", "a2"};
  const struct {
    std::vector<AddedGroupMember> results;
    std::vector<std::string> notAdded;
  } cases[] = {
      {{}, {}},
      {{{"i-a", "", "user", true}, {"i-b", "", "user", true}}, {}},
      {{{"i-b", "no", "user", false}}, {"b"}},
      {{{"i-a", "no", "user", false}}, {"a", "a2"}},
      {{{"i-b", "", "user", false}, {"i-a", "", "user", false}}, {"b", "a", "a2"}},
      {{{"i-zzz", "", "user", false}}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ag::checkResults(c.results, ids, typed), c.notAdded);
}

TEST(GetGroupNameTest, FirstListedGroupOrTheIDItself) {
  namespace ag = commands::iam::accessgroup;
  const std::vector<iamuumv1::AccessGroup> groups{{"g1", "one", ""}, {"g2", "two", ""}, {"g2", "again", ""}};
  EXPECT_EQ(ag::getGroupName("g1", groups), "one");
  EXPECT_EQ(ag::getGroupName("g2", groups), "two");
  EXPECT_EQ(ag::getGroupName("G1", groups), "G1");
  EXPECT_EQ(ag::getGroupName("g1", {}), "g1");
}

}  // namespace
