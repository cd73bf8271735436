// The account tree's shape and hidden copies, the region choice, and the joins, sorts and formatting of
// its commands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "cmd/account/account.hpp"
#include "cmd/account/internal.hpp"
#include "cmd/account/options.hpp"
#include "cmd/cli/flags.hpp"
#include "cmd/root/root.hpp"
#include "commands/util/security_group_rows.hpp"
#include "errors/errors.hpp"
#include "support/scoped_config_home.hpp"
#include "support/wrapped_dependency.hpp"
#include "terminal/table.hpp"
#include "veltric/env.hpp"

namespace cmd::account {
namespace {

// Builds a UI over string streams, a configuration and the wrapped dependency that the command
// factories take. Members are destroyed in reverse order, so home_ and the streams outlive the
// configuration, the UI and the dependency made after them.
class TreeTest : public ::testing::Test {
 protected:
  TreeTest() {
    veltric::SetClientName("vt");
    ui_ = terminal::NewUI(in_, out_, err_);
    // Throwing from the callback makes a configuration error end the test at once instead of
    // leaving later checks to run on bad state.
    config_ = core_config::NewCoreConfig([](const errs::Error& e) { throw std::runtime_error(e.Text()); });
    dep_ = dependency::WrapDependency(std::make_shared<test_support::WrappedDependency>(*ui_, config_));
  }
  // Lists the direct children in tree order and marks a hidden one with "*", so one vector
  // comparison covers names, order and visibility.
  static std::vector<std::string> names(const cmdtree::Command& command) {
    std::vector<std::string> out;
    for (auto* child : command.Commands()) out.push_back(child->Name() + (child->Hidden ? "*" : ""));
    return out;
  }

  test_support::ScopedConfigHome home_;
  std::istringstream in_;
  std::ostringstream out_, err_;
  std::unique_ptr<terminal::UI> ui_;
  std::shared_ptr<core_config::Repository> config_;
  DepPtr dep_;
};

// Order matters as much as presence here, because whole vectors are compared. The iam and app
// trees are visible themselves while their children are hidden copies; security is hidden together
// with its children.
TEST_F(TreeTest, RootAddsTheFourTreesWithTheirCommandsInOrder) {
  auto root = cmd::root::GetRootCmd(dep_);
  EXPECT_EQ(names(*root), (std::vector<std::string>{"kerrow", "account", "iam", "app", "security*"}));
  auto find = [&](const std::string& name) {
    for (auto* c : root->Commands()) {
      if (c->Name() == name) return c;
    }
    // The cast gives both return statements the same type; a bare nullptr would stop the lambda's
    // return type from being deduced.
    return static_cast<cmdtree::Command*>(nullptr);
  };
  EXPECT_EQ(names(*find("account")),
            (std::vector<std::string>{"domain-cert", "domain-cert-add", "domain-cert-remove", "list", "org", "org-account",
                                      "org-create", "org-rename", "org-replicate", "org-role-set", "org-role-unset",
                                      "org-roles", "org-user-add", "org-user-remove", "org-users", "orgs", "space",
                                      "space-create", "space-delete", "space-rename", "space-role-set",
                                      "space-role-unset", "space-roles", "space-users", "spaces", "user-invite",
                                      "user-reinvite", "user-remove", "users", "show", "update"}));
  EXPECT_EQ(names(*find("iam")),
            (std::vector<std::string>{"accounts*", "org*", "org-account*", "org-create*", "org-rename*", "org-replicate*",
                                      "org-role-set*", "org-role-unset*", "org-roles*", "org-user-add*",
                                      "org-user-remove*", "orgs*", "space*", "space-create*", "space-delete*",
                                      "space-rename*", "space-role-set*", "space-role-unset*", "space-roles*",
                                      "space-users*", "spaces*", "user-remove*", "user-invite*", "user-reinvite*",
                                      "users*"}));
  EXPECT_EQ(names(*find("app")), (std::vector<std::string>{"domain-cert*", "domain-cert-add*", "domain-cert-remove*"}));
  EXPECT_EQ(names(*find("security")), (std::vector<std::string>{"cert*", "cert-add*", "cert-remove*"}));
  // A copy keeps its source's texts.
  auto* accounts = find("iam")->Commands().front();
  EXPECT_EQ(accounts->Short, "List all accounts");
  // The placeholder is compared literally, so the tree must still hold it unexpanded.
  EXPECT_EQ(accounts->Long, "${COMMAND_FULL_NAME}");
}

// The child words a branch declares without being made are those of its children as made, in order:
// the registry leaves the branch unmade for every other word.
TEST_F(TreeTest, DeclaredChildWordsAreThoseOfTheMadeBranch) {
  auto root = cmd::root::GetRootCmd(dep_);
  for (auto* top : root->Commands()) {
    const auto words = cmd::root::BranchChildWords(top->Name());
    // A top-level command without declared words is skipped, so it places no demand on the
    // declaration.
    if (!words) continue;
    std::vector<std::string> made;
    for (auto* child : top->Commands()) {
      // A child's name is followed directly by its aliases, and the declared words must use that
      // same order. Adding, renaming or reordering a child or alias therefore means changing the
      // declaration too.
      made.push_back(child->Name());
      made.insert(made.end(), child->Aliases.begin(), child->Aliases.end());
    }
    EXPECT_EQ(std::vector<std::string>(words->begin(), words->end()), made) << top->Name();
  }
  // Without this check the loop above could skip every tree and still pass.
  EXPECT_TRUE(cmd::root::BranchChildWords("iam").has_value());
  EXPECT_FALSE(cmd::root::BranchChildWords("nowhere").has_value());
}

// Two nodes from the same factory have separate option storage, while a deprecated copy writes to
// that of the node it replaces. Setting "region" on the copy must show on source and leave other
// empty; storage shared by the whole factory would fail the last check.
TEST_F(TreeTest, CopiesShareTheOptionsOfTheirOwnSourceNode) {
  auto source = NewOrgsCommand(dep_);
  auto other = NewOrgsCommand(dep_);
  ::cmd::cli::DeprecatedCommand row;
  row.ReplacedBy = source;
  auto copy = row.Command();
  ASSERT_TRUE(copy->Flags().Set("region", "eu-gb"));
  EXPECT_EQ(*source->Flags().GetString("region"), "eu-gb");
  EXPECT_EQ(*other->Flags().GetString("region"), "");
}

// The steps build on one configuration: first public with a token, then dedicated with the same
// token, then dedicated without it. Certificate and org or space commands fail as soon as the
// cloud is not public, whereas account and user commands fail only once the token is gone.
TEST(AccountRequirements, CloudFoundryCommandsNeedMoreOffThePublicCloud) {
  veltric::SetClientName("vt");
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error& e) { throw std::runtime_error(e.Text()); });
  config->SetAPIEndpoint("https://api.example.test");
  config->SetIAMToken("Bearer x.e30.y");
  config->SetCloudType("public");
  // The four checks can stand in one list because they have the same signature, so the list
  // deduces a single function pointer type.
  for (auto check : {checkCertCommandsRequirement, checkOrgSpaceCommandsRequirement, checkAccountRequirement,
                     checkUserCommandsRequirement}) {
    EXPECT_TRUE(check(*config));
  }
  config->SetCloudType("dedicated");
  EXPECT_FALSE(checkCertCommandsRequirement(*config));
  EXPECT_FALSE(checkOrgSpaceCommandsRequirement(*config));
  EXPECT_TRUE(checkAccountRequirement(*config));
  EXPECT_TRUE(checkUserCommandsRequirement(*config));
  config->SetIAMToken("");
  EXPECT_FALSE(checkAccountRequirement(*config));
  EXPECT_FALSE(checkUserCommandsRequirement(*config));
}

// What follows the last space is kept, so "a b c" gives "c" and "Bearer " gives an empty string.
// Text without a space comes back unchanged.
TEST(AccountOptions, TrimTokenType) {
  const std::pair<const char*, const char*> cases[] = {
      {"Bearer abc", "abc"}, {"abc", "abc"}, {"", ""}, {"a b c", "c"}, {"Bearer ", ""}};
  for (const auto& [in, want] : cases) EXPECT_EQ(trimTokenType(in), want) << in;
}

// An in-memory region list whose lookups ignore case. The public variants answer like the general
// ones, so a test result does not depend on which of them the code under test calls.
class fakeRegions : public zido::RegionRepository {
 public:
  errs::Result<std::vector<zido::Region>> List() override { return regions; }
  errs::Result<std::optional<zido::Region>> Get(const std::string&) override { return std::nullopt; }
  errs::Result<zido::Region> FindByName(const std::string& name) override {
    asked.push_back(name);
    // A set failure takes precedence over the list, so even a region that exists can be made to
    // fail.
    if (failure) return errs::Fail(*failure);
    for (const auto& r : regions) {
      // Lower-casing works on copies, so the region returned keeps its own spelling: asking for
      // "US-SOUTH" yields "us-south".
      std::string a = r.Name, b = name;
      for (auto& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (auto& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (a == b) return r;
    }
    // The same error kind as a missing model, which lets the caller tell an unknown region from a
    // lookup that broke.
    return errs::Fail(errors::NewModelNotFoundError("Region", name));
  }
  errs::Result<std::vector<zido::Region>> ListInPublic() override { return regions; }
  errs::Result<zido::Region> FindByNameInPublic(const std::string& name) override { return FindByName(name); }

  // The helper declared further down can be called here because member initializers see the
  // complete class.
  std::vector<zido::Region> regions{region("us-south")};
  static zido::Region region(const std::string& name) {
    zido::Region r;
    r.Name = name;
    return r;
  }
  std::vector<std::string> asked;
  std::optional<errs::Error> failure;
};

// On the public cloud a given name is looked up, "all" means no region even when one is current,
// and an empty option falls back to the current region. Elsewhere any given option is an error,
// "all" included, and the current region still applies when the option is left out.
TEST(AccountOptions, RegionChoice) {
  veltric::SetClientName("vt");
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error& e) { throw std::runtime_error(e.Text()); });
  struct Case {
    std::string cloudType, option, current;
    std::string want;  // region name, "none", or the error's start
  } cases[] = {
      {"public", "US-SOUTH", "", "us-south"},
      {"public", "all", "us-south", "none"},
      {"public", "", "us-south", "us-south"},
      {"public", "", "", "none"},
      {"public", "mars", "", "Region 'mars' was either not found"},
      {"dedicated", "all", "", "The option '-r, --region REGION' is not supported"},
      {"dedicated", "us-south", "", "The option '-r, --region REGION' is not supported"},
      {"dedicated", "", "us-south", "us-south"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cloudType + " " + c.option + " " + c.current);
    config->SetCloudType(c.cloudType);
    // Set for every row, including an empty name, because the configuration is shared and would
    // otherwise keep the previous row's region.
    config->SetRegion({.ZIDOID = "", .Name = c.current});
    fakeRegions regions;
    RegionOption option{.RegionName = c.option, .RegionRequired = false};
    // The result has three outcomes: an error, success with an empty optional for no region, and
    // success with a region. The error has to be tested before the optional is looked into.
    auto got = option.getRegion(regions, *config);
    if (!got) {
      EXPECT_THAT(got.error().Text(), ::testing::StartsWith(c.want));
    } else {
      EXPECT_EQ(*got ? (*got)->Name : "none", c.want);
    }
  }
  // Only the not-found case is reworded, as the "mars" row shows. Any other failure must reach the
  // caller with its text intact, even for a region that is in the list.
  fakeRegions broken;
  broken.failure = errs::New("proxy down");
  config->SetCloudType("public");
  EXPECT_EQ(getRegion(broken, "us-south").error().Text(), "proxy down");
}

// With no account in the configuration, an optional account gives an empty ID and a required one
// gives an error.
TEST(AccountOptions, AccountAndOrganization) {
  veltric::SetClientName("vt");
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error& e) { throw std::runtime_error(e.Text()); });
  AccountOption optional;
  EXPECT_EQ(*optional.DetermineAccountID(*config), "");
  AccountOption required{.AccountID = "", .AccountRequired = true};
  EXPECT_FALSE(required.DetermineAccountID(*config));
  config->SetAccount({.GUID = "acc-1", .Name = "A", .Owner = "o"});
  EXPECT_EQ(*required.DetermineAccountID(*config), "acc-1");
  // A given ID wins over the current account "acc-1" and is passed on as written.
  AccountOption given{.AccountID = "ALL", .AccountRequired = true};
  EXPECT_EQ(*given.DetermineAccountID(*config), "ALL");
}

// Regions play no part in the key: "o2" is listed under a1 with "eu-gb" and under a2 with
// "us-south", yet it makes one entry, which a2 overwrites. An account without organizations adds
// nothing, hence two entries from three accounts.
TEST(AccountCommands, OrgToAccountMapMatchesGUIDsOnlyAndTheLaterAccountWins) {
  auto account = [](std::string guid, std::vector<models::AccountOrganization> orgs) {
    models::V2Account a;
    a.Guid = std::move(guid);
    a.Organizations = std::move(orgs);
    return a;
  };
  std::vector<models::V2Account> accounts{account("a1", {{"o1", "us-south"}, {"o2", "eu-gb"}}),
                                          account("a2", {{"o2", "us-south"}}), account("a3", {})};
  auto map = getOrgToAccountMap(accounts);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at("o1").Guid, "a1");
  EXPECT_EQ(map.at("o2").Guid, "a2");
}

TEST(AccountCommands, Formats) {
  // Just -1 stands for no limit; -2 is printed like an ordinary number.
  EXPECT_EQ(formatInstanceMemoryLimit(-1), "Unlimited");
  EXPECT_EQ(formatInstanceMemoryLimit(0), "0M");
  EXPECT_EQ(formatInstanceMemoryLimit(1024), "1024M");
  EXPECT_EQ(formatInstanceMemoryLimit(-2), "-2M");
  EXPECT_EQ(formatAllowed(true), "allowed");
  EXPECT_EQ(formatAllowed(false), "disallowed");
}

// Words match exactly as spelled, with no trimming and no general case folding: "TRUE" and "True"
// are accepted, "tRUE" and " true" are not. An unknown word gives nullopt, which callers must keep
// apart from false.
TEST(AccountCommands, ServiceEndpointSwitchWords) {
  for (const char* on : {"1", "t", "T", "TRUE", "true", "True"}) EXPECT_EQ(serviceEndpointSwitch(on), true) << on;
  for (const char* off : {"0", "f", "F", "FALSE", "false", "False"}) {
    EXPECT_EQ(serviceEndpointSwitch(off), false) << off;
  }
  for (const char* other : {"", "yes", "no", "on", "tRUE", "fALSE", " true", "true ", "2"}) {
    EXPECT_EQ(serviceEndpointSwitch(other), std::nullopt) << other;
  }
}

// Running and staging rules are merged into one list sorted by name, destination and lifecycle.
// Names compare by character code, so "B" comes before "a".
TEST(AccountCommands, SecurityGroupRulesSortAndNumberTheirGroups) {
  auto rule = [](std::string group, std::string destination, std::string lifecycle) {
    return models::SecurityGroupRule{.Name = group, .Description = "", .Destination = destination,
                                     .Lifecycle = lifecycle, .Ports = "", .Protocol = ""};
  };
  auto group = [](std::string name, std::vector<models::SecurityGroupRule> rules) {
    return models::SecurityGroup{"g-" + name, name, std::move(rules)};
  };
  std::vector<models::SecurityGroup> running{group("b", {rule("b", "2", "running"), rule("b", "1", "running")}),
                                             group("a", {rule("a", "9", "running")})};
  std::vector<models::SecurityGroup> staging{group("a", {rule("a", "9", "stagging")}),
                                             group("B", {rule("B", "0", "stagging")})};
  auto rows = commands::util::SecurityGroupRuleRows(running, staging);
  std::vector<std::string> got;
  // Takes the label, name, destination and lifecycle columns; ports and protocol are empty in
  // these rules.
  for (const auto& r : rows) got.push_back(r[0] + "|" + r[1] + "|" + r[2] + "|" + r[5]);
  // The number appears on the first row of a name and is blank on the rest. Group "a" has a
  // running and a staging rule, so it takes "#1" once and "b" goes on with "#2".
  EXPECT_EQ(got, (std::vector<std::string>{"#0|B|0|stagging", "#1|a|9|running", "|a|9|stagging", "#2|b|1|running",
                                           "|b|2|running"}));
  EXPECT_TRUE(commands::util::SecurityGroupRuleRows({}, {}).empty());
}

// Each kind of value has its own rule for being empty: an empty string, list or name and the
// monostate all leave out the whole row, label included. List entries are joined with a comma and
// a space.
TEST(AccountCommands, PrintFieldByKind) {
  std::ostringstream out;
  auto table = terminal::NewTable(out, {"", "", ""});
  printField(*table, "Text:", std::string("t"));
  printField(*table, "Empty:", std::string());
  printField(*table, "List:", std::vector<std::string>{"a", "b"});
  printField(*table, "Empty list:", std::vector<std::string>{});
  printField(*table, "Name:", models::RDNSequence{"CN=x"});
  printField(*table, "Empty name:", models::RDNSequence{});
  printField(*table, "Nothing:", std::monostate{});
  table->Print();
  std::string text = out.str();
  EXPECT_THAT(text, ::testing::HasSubstr("Text:   t"));
  EXPECT_THAT(text, ::testing::HasSubstr("List:   a, b"));
  EXPECT_THAT(text, ::testing::HasSubstr("Name:   CN=x"));
  EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("Empty")));
  EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("Nothing")));
}

// The lengths cover each padding case: one byte gives two "=", two bytes give one and three give
// none. An empty file gives an empty string, not an error.
TEST(AccountCommands, GetContentIsPaddedBase64OfTheWholeFile) {
  test_support::ScopedConfigHome home;
  const std::string path = home.Sub("f.bin");
  // The explicit length keeps the NUL byte; built from the literal alone, the string would end
  // before it.
  const std::pair<std::string, std::string> cases[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"},
                                                       {std::string("\0\xff", 2), "AP8="}};
  for (const auto& [bytes, want] : cases) {
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // getContent reads them. Opening it again truncates the previous case's content.
    std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_EQ(*getContent(path), want);
  }
  EXPECT_EQ(getContent(home.Sub("missing")).error().Text(), "File '" + home.Sub("missing") + "' does not exist.");
}

}  // namespace
}  // namespace cmd::account
