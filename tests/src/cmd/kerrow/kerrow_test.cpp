/*
 * Checks the helpers behind the kerrow commands: size, number and percentage formatting, endpoint
 * comparison, path escaping, security group rows, role names and the lookup of an environment ID.
 * The pure helpers run on tables of inputs and expected texts. The lookup tests use a fixture with
 * a real configuration and string-backed UI; one goes through the wrapped dependency, the other
 * hands getEnvID an in-memory repository that counts its calls. That count shows whether a faulty
 * request was stopped before the repository was asked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sstream>
#include <stdexcept>

#include "api/cfadmin/cfadmin.hpp"
#include "cmd/kerrow/internal.hpp"
#include "commands/util/security_group_rows.hpp"
#include "support/scoped_config_home.hpp"
#include "support/wrapped_dependency.hpp"
#include "veltric/env.hpp"

namespace cmd::kerrow {
namespace {

TEST(KerrowFormatTest, ByteSizesAndNumbers) {
  constexpr double kMB = 1024.0 * 1024.0;
  // The unit is the largest power of 1024 not above the value, chosen before rounding. 1536 MB is
  // 1.5 GB, while 1000 MB is still below 1024 and stays in MB.
  const struct {
    double bytes;
    const char* text;
  } sizes[] = {
      {1024 * kMB, "1 GB"},
      {1536 * kMB, "1.5 GB"},
      {1000 * kMB, "1000 MB"},
      {0, "0 B"},
      {1023.96, "1024 B"},  // below the boundary, then rounded up by the one decimal
      {1023, "1023 B"},
      {1024, "1 KB"},
      {std::pow(1024.0, 6), "1 EB"},
      {2048 * std::pow(1024.0, 6), "2048 EB"},  // no unit past EB
  };
  for (const auto& c : sizes) EXPECT_EQ(byteSize(c.bytes), c.text) << c.bytes;

  // One decimal is kept and a trailing ".0" dropped, so 100.04 becomes "100". 2.25 is exact in
  // binary and thus a true tie, which goes to the even digit and gives "2.2".
  const struct {
    double x;
    const char* text;
  } numbers[] = {{1.0, "1"}, {1.5, "1.5"}, {10.0, "10"}, {0.0, "0"}, {100.04, "100"}, {2.25, "2.2"}};
  for (const auto& c : numbers) EXPECT_EQ(formatNumber(c.x), c.text) << c.x;
}

// Unlike sizes, percentages keep the ".0". The zero total needs its own answer, since dividing by
// it would give infinity or NaN.
TEST(KerrowFormatTest, PercentagesKeepOneDecimalAndAZeroTotalIsNotApplicable) {
  EXPECT_EQ(percentage(1024, 4096), "25.0%");
  EXPECT_EQ(percentage(5, 10), "50.0%");
  EXPECT_EQ(percentage(5, 0), "N/A");
  EXPECT_EQ(percentage(0, 0), "N/A");
  EXPECT_EQ(percentage(1, 3), "33.3%");
}

// Two spellings are the same endpoint when they differ just in trailing slashes or in the case of
// scheme and host. The path keeps its case, and a different scheme or an added port makes another
// endpoint.
TEST(KerrowEndpointTest, TrailingSlashesAndSchemeAndHostCaseDoNotCount) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"https://api.e1.example.com", "https://api.e1.example.com", true},
      {"https://api.e1.example.com/", "https://api.e1.example.com", true},
      {"https://api.e1.example.com//", "https://api.e1.example.com", true},
      {"HTTPS://API.E1.Example.com", "https://api.e1.example.com", true},
      {"https://api.e1.example.com/CF", "https://api.e1.example.com/cf/", false},  // the path keeps its case
      {"https://api.e1.example.com/cf", "https://api.e1.example.com/cf/", true},
      {"https://api.e1.example.com", "https://api.e2.example.com", false},
      {"http://api.e1.example.com", "https://api.e1.example.com", false},
      {"https://api.e1.example.com:8443", "https://api.e1.example.com", false},
      {"", "", true},
      {"", "https://api.e1.example.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(sameEndpoint(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

// The slash has to be escaped, or an ID such as "../x" would spread over two segments and change
// the path of the request. Dots stay as they are, so a bare "." is left for getEnvID to refuse.
TEST(KerrowEndpointTest, TheEnvironmentIdIsOnePathSegment) {
  EXPECT_EQ(envPathSegment("E1"), "E1");
  EXPECT_EQ(envPathSegment("../x"), "..%2Fx");
  EXPECT_EQ(envPathSegment("a b#c?"), "a%20b%23c%3F");
}

// Writes the group's name into its rules, which lets rule() leave the name empty. The rules are
// taken by value, so the caller's list is not changed.
models::SecurityGroup group(std::string name, std::vector<models::SecurityGroupRule> rules) {
  for (auto& rule : rules) rule.Name = name;
  return {"guid-" + name, name, rules};
}

models::SecurityGroupRule rule(std::string destination, std::string lifecycle, std::string ports = "443") {
  // The values are positional, so their order must follow the fields: name, description,
  // destination, lifecycle, ports, protocol.
  return {"", "d-" + destination, destination, lifecycle, ports, "tcp"};
}

// The unnamed group sorts first and gets no number, so counting starts with "Zed" at "#0". The two
// "beta" groups end up together under one label, with "running" ahead of "stagging".
TEST(KerrowSpaceTest, RulesAreSortedByNameDestinationAndLifecycleAndLabelledPerName) {
  const std::vector<models::SecurityGroup> groups = {
      group("beta", {rule("10.0.0.0/8", "stagging")}),
      group("alpha", {rule("0.0.0.0/0", "running")}),
      group("beta", {rule("10.0.0.0/8", "running")}),
      group("", {rule("1.1.1.1", "running")}),
      group("Zed", {rule("2.2.2.2", "running")}),
  };
  // Everything is passed as the first list, yet one row says "stagging": the lifecycle shown comes
  // from the rule, not from the list it arrived in.
  const auto rows = commands::util::SecurityGroupRuleRows(groups, {});
  using Row = std::vector<std::string>;
  EXPECT_THAT(rows, ::testing::ElementsAre(Row{"", "", "1.1.1.1", "443", "tcp", "running", "d-1.1.1.1"},
                                           Row{"#0", "Zed", "2.2.2.2", "443", "tcp", "running", "d-2.2.2.2"},
                                           Row{"#1", "alpha", "0.0.0.0/0", "443", "tcp", "running", "d-0.0.0.0/0"},
                                           Row{"#2", "beta", "10.0.0.0/8", "443", "tcp", "running", "d-10.0.0.0/8"},
                                           Row{"", "beta", "10.0.0.0/8", "443", "tcp", "stagging", "d-10.0.0.0/8"}));
  EXPECT_TRUE(commands::util::SecurityGroupRuleRows({}, {}).empty());
}

// The role names are matched exactly; another spelling or an empty name comes back unchanged.
TEST(KerrowSpaceTest, RoleDisplay) {
  EXPECT_EQ(roleDisplay("SpaceManager"), "Space Manager");
  EXPECT_EQ(roleDisplay("SpaceAuditor"), "Space Auditor");
  EXPECT_EQ(roleDisplay("SpaceDeveloper"), "Space Developer");
  EXPECT_EQ(roleDisplay("spacemanager"), "spacemanager");
  EXPECT_EQ(roleDisplay(""), "");
}

// A repository held in memory. Lookup by name and listing add to calls, while the two methods
// these tests do not need fail at once.
class instances : public cfadmin::KerrowInstanceRepository {
 public:
  std::vector<cfadmin::KerrowInstance> list;
  int calls = 0;
  errs::Result<cfadmin::KerrowInstance> FindKerrowInstanceByName(const std::string& name) override {
    ++calls;
    for (auto& i : list) {
      if (i.Name == name) return i;
    }
    return errs::Fail("Kerrow instance '" + name + "' was not found.");
  }
  errs::Result<cfadmin::KerrowInstance> GetKerrowInstance(const std::string&) override { return errs::Fail("unused"); }
  errs::Result<cfadmin::KerrowInstanceStats> GetKerrowInstanceStats(const std::string&) override {
    return errs::Fail("unused");
  }
  errs::Result<std::vector<cfadmin::KerrowInstance>> ListKerrowInstances() override {
    ++calls;
    return list;
  }
};

// Leaves the dependency to the tests, since the lookup by name needs just the configuration and a
// repository. The home directory is declared first, so it exists before the configuration is
// opened and goes away last.
class KerrowResolveTest : public ::testing::Test {
 protected:
  KerrowResolveTest() {
    veltric::SetClientName("vt");
    ui_ = terminal::NewUI(in_, out_, err_);
    config_ = core_config::NewCoreConfig([](const errs::Error& e) { throw std::runtime_error(e.Text()); });
  }
  test_support::ScopedConfigHome home_;
  std::istringstream in_;
  std::ostringstream out_, err_;
  std::unique_ptr<terminal::UI> ui_;
  std::shared_ptr<core_config::Repository> config_;
};

TEST_F(KerrowResolveTest, WithoutAnAdminEndpointNothingIsResolvedOrSent) {
  // Removed so that a value set in the shell running the tests cannot supply the endpoint whose
  // absence is being tested.
  unsetenv("CF_ADMIN_ENDPOINT");
  auto dep = dependencyWrapper(dependency::WrapDependency(std::make_shared<test_support::WrappedDependency>(*ui_, config_)));
  EnvOption env{"prod"};
  auto resolved = resolveEnv(*dep, env);
  ASSERT_FALSE(resolved);
  EXPECT_EQ(resolved.error().Text(), "Could not find the Kerrow environment admin endpoint of the targeted API endpoint.");
}

TEST_F(KerrowResolveTest, ByNameTheConfigurationIsNotTouchedAndBadIdsAreRefused) {
  instances repo;
  // The last two instances can be found by name but carry an ID that is unusable as a path
  // segment: an empty one and a single dot.
  for (auto [id, name] : {std::pair{"E1", "prod"}, std::pair{"", "empty"}, std::pair{".", "dot"}}) {
    cfadmin::KerrowInstance instance;
    instance.ID = id;
    instance.Name = name;
    repo.list.push_back(instance);
  }
  auto id = getEnvID("prod", *config_, repo);
  ASSERT_TRUE(id) << id.error().Text();
  EXPECT_EQ(*id, "E1");
  // A lookup by an explicit name answers this one request and must not change the environment
  // stored in the configuration.
  EXPECT_EQ(config_->KerrowEnvID(), "");
  for (const char* name : {"empty", "dot"}) {
    auto bad = getEnvID(name, *config_, repo);
    ASSERT_FALSE(bad) << name;
    EXPECT_THAT(bad.error().Text(), ::testing::StartsWith("Invalid Kerrow environment ID")) << name;
  }
  auto missing = getEnvID("nope", *config_, repo);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "Could not get Kerrow environment: Kerrow instance 'nope' was not found.");

  // Reset because the lookups above were counted. With neither a name nor a stored environment,
  // the error must come before the repository is called.
  repo.calls = 0;
  auto none = getEnvID("", *config_, repo);
  ASSERT_FALSE(none);
  EXPECT_THAT(none.error().Text(), ::testing::StartsWith("Kerrow environment required."));
  EXPECT_EQ(repo.calls, 0);
}

}  // namespace
}  // namespace cmd::kerrow
