// The name-or-UUID lookups of API keys and service IDs, their choosers and the account's bound-to CRN.
#include <gtest/gtest.h>

#include <sstream>

#include "commands/iam/api_key_helper.hpp"
#include "commands/iam/service_api_key/helper.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "configuration/core_config/repository.hpp"
#include "fakes.hpp"
#include "support/scoped_config_home.hpp"
#include "terminal/color.hpp"

namespace {

using iam_test::FakeAPIKeyRepository;
using iam_test::FakeServiceIDRepository;

constexpr const char* kBoundTo = "crn:v1:veltric:public:::a/acc-1:::";

class LookupTest : public ::testing::Test {
 protected:
  LookupTest() {
    terminal::SetNoColor(true);
    config = core_config::NewCoreConfig(nullptr);
    config->SetCloudName("veltric");
    config->SetCloudType("public");
    config->SetAccount({"acc-1", "Account One", "owner@example.com"});
  }
  ~LookupTest() override { terminal::SetNoColor(false); }

  terminal::UI& uiWith(const std::string& input) {
    in.str(input);
    ui = terminal::NewUI(in, out, err);
    return *ui;
  }

  test_support::ScopedConfigHome home;
  std::shared_ptr<core_config::Repository> config;
  std::istringstream in;
  std::ostringstream out, err;
  std::unique_ptr<terminal::UI> ui;
};

models::APIKey key(std::string uuid, std::string name, std::string boundTo = "self") {
  models::APIKey k;
  k.UUID = std::move(uuid);
  k.Name = std::move(name);
  k.Description = "d-" + k.UUID;
  k.BoundTo = std::move(boundTo);
  return k;
}

models::ServiceID serviceID(std::string uuid, std::string name, std::string boundTo = kBoundTo) {
  models::ServiceID s;
  s.UUID = std::move(uuid);
  s.Name = std::move(name);
  s.BoundTo = std::move(boundTo);
  return s;
}

struct LookupCase {
  std::string label;
  std::string typed;
  bool force;
  std::string input;     // answers to the chooser
  std::string expected;  // UUID found, or "error: " and the error text
};

TEST_F(LookupTest, APIKeyByUUIDThenExactName) {
  const std::vector<LookupCase> cases = {
      {"a UUID wins over a name", "k2", false, "", "k2"},
      {"one name match", "solo", false, "", "k3"},
      {"letter case matters", "SOLO", false, "", "error: API key SOLO was not found"},
      {"another owner's key is not searched", "foreign", false, "", "error: API key foreign was not found"},
      {"shared name, chooser", "twin", false, "2\n", "k5"},
      {"shared name, forced", "twin", true, "", "error: Multiple API keys matches found with name 'twin'"},
      {"chooser at end of input", "twin", false, "", "error: Could not read from input: EOF"},
  };
  for (const auto& c : cases) {
    FakeAPIKeyRepository repo;
    repo.keys = {key("k1", "k2"),   key("k2", "other"), key("k3", "solo"),
                 key("k4", "twin"), key("k5", "twin"),  key("k6", "foreign", "crn:v1:x")};
    auto found = commands::iam::attemptToFindAPIKeyByNameOrUUID(uiWith(c.input), repo, c.typed, c.force);
    EXPECT_EQ(found ? found->UUID : "error: " + found.error().Text(), c.expected) << c.label;
  }
}

TEST_F(LookupTest, APIKeyFetchFailureOtherThanNotFoundEndsTheLookup) {
  FakeAPIKeyRepository repo;
  repo.getFailure = errors::NewServerError(500, "boom");
  auto found = commands::iam::attemptToFindAPIKeyByNameOrUUID(uiWith(""), repo, "k1", false);
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().Text(), errors::NewServerError(500, "boom").Text());
  EXPECT_EQ(repo.calls, std::vector<std::string>{"Get k1"});
}

TEST_F(LookupTest, APIKeyChooserRefusesOutOfRangeAndWords) {
  FakeAPIKeyRepository repo;
  repo.keys = {key("k4", "twin"), key("k5", "twin")};
  auto found = commands::iam::attemptToFindAPIKeyByNameOrUUID(uiWith("0\n3\nsome\n\n1\n"), repo, "twin", false);
  ASSERT_TRUE(found) << found.error().Text();
  EXPECT_EQ(found->UUID, "k4");
  const std::string text = out.str();
  EXPECT_EQ(text.find("\nThere are multiple API keys with the same name. Please select an API key:\n"), 0u) << text;
  EXPECT_NE(
      text.find("Index   UUID   Name   Description   \n1       k4     twin   d-k4   \n2       k5     twin   d-k5   \n"),
      std::string::npos)
      << text;
  const std::string refusal = "Incorrect input. Enter a number between 1 and 2. Please try again.\n";
  size_t refusals = 0;
  for (size_t at = text.find(refusal); at != std::string::npos; at = text.find(refusal, at + 1)) ++refusals;
  EXPECT_EQ(refusals, 3u) << text;
  EXPECT_NE(text.find("Please enter value.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nSelect one of the API keys above [1..2]:> "), std::string::npos) << text;
}

TEST_F(LookupTest, ServiceIDByUUIDThenNameInTheAccount) {
  const std::vector<LookupCase> cases = {
      {"a UUID wins over a name", "s2", false, "", "s2"},
      {"a UUID of another account is returned", "s9", false, "", "s9"},
      {"one name match", "solo", false, "", "s3"},
      {"letter case matters", "Solo", false, "", "error: Service ID 'Solo' was not found."},
      {"shared name, chooser", "twin", false, "2\n", "s5"},
      {"shared name, forced", "twin", true, "", "error: Multiple service ID matches found for name 'twin'"},
      {"chooser at end of input", "twin", false, "", "error: Could not read from input: EOF"},
  };
  for (const auto& c : cases) {
    FakeServiceIDRepository repo;
    repo.serviceIDs = {serviceID("s1", "s2"),   serviceID("s2", "other"), serviceID("s3", "solo"),
                       serviceID("s4", "twin"), serviceID("s5", "twin"),  serviceID("s9", "far", "crn:v1:elsewhere")};
    auto found =
        commands::iam::service_id::AttemptToGetServiceIDByNameOrUUID(uiWith(c.input), repo, *config, c.typed, c.force);
    EXPECT_EQ(found ? found->UUID : "error: " + found.error().Text(), c.expected) << c.label;
  }
}

TEST_F(LookupTest, ServiceIDLookupWithoutChooserReturnsEveryMatch) {
  FakeServiceIDRepository repo;
  repo.serviceIDs = {serviceID("s4", "twin"), serviceID("s5", "twin")};
  auto found = commands::iam::service_id::findServiceIDByNameOrUUID(repo, *config, "twin");
  ASSERT_FALSE(found);
  const auto* multiple = found.error().As<api::MultipleServiceIDsError>();
  ASSERT_NE(multiple, nullptr);
  ASSERT_EQ(multiple->MatchedServiceIDs.size(), 2u);
  EXPECT_EQ(multiple->MatchedServiceIDs[1].UUID, "s5");
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(repo.calls, (std::vector<std::string>{"Get twin", std::string("FindByName ") + kBoundTo + " twin"}));
}

TEST_F(LookupTest, ServiceIDFetchFailureIsNotANameSearch) {
  FakeServiceIDRepository repo;
  repo.getFailure = errors::NewServerError(503, "down");
  auto found = commands::iam::service_id::AttemptToGetServiceIDByNameOrUUID(uiWith(""), repo, *config, "x", false);
  ASSERT_FALSE(found);
  EXPECT_EQ(repo.calls, std::vector<std::string>{"Get x"});
}

TEST_F(LookupTest, ServiceIDChooserTextsAndRefusals) {
  FakeServiceIDRepository repo;
  auto a = serviceID("s4", "twin");
  auto b = serviceID("s5", "twin");
  a.CreatedAt = "2024-01-01";
  b.ModifiedAt = "2024-02-02";
  auto chosen = commands::iam::service_id::ChooseServiceID(uiWith("0\n3\nword\n2\n"), {a, b});
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->UUID, "s5");
  const std::string text = out.str();
  EXPECT_EQ(text.find("\nMultiple service IDs found. Please select one:\n"
                      "Index   UUID   Name   Description   Created At   Last Updated   \n"),
            0u)
      << text;
  EXPECT_NE(text.find("2024-02-02   \n\nEnter a number [1..2]:> "), std::string::npos) << text;
  EXPECT_NE(text.find("Incorrect input. The index must be between 1 and 2. Please try again.\n"), std::string::npos);
}

TEST_F(LookupTest, ServiceAPIKeyWalkOverTheServiceIDsKeys) {
  const std::vector<LookupCase> cases = {
      {"a UUID ends the walk before a second name match", "k3", false, "", "k3"},
      {"one name match", "solo", false, "", "k4"},
      {"a shared name is an error without a chooser", "twin", false, "",
       "error: Multiple API keys matches found with name 'twin'"},
      {"none", "Solo", false, "", "error: API Key 'Solo' was not found."},
      {"a user key is not the service ID's", "mine", false, "", "error: API Key 'mine' was not found."},
  };
  for (const auto& c : cases) {
    FakeAPIKeyRepository keys;
    keys.keys = {key("k1", "k3", "crn:sid:s1"),   key("k2", "twin", "crn:sid:s1"), key("k3", "twin", "crn:sid:s1"),
                 key("k4", "solo", "crn:sid:s1"), key("k5", "twin", "crn:sid:s1"), key("k6", "mine")};
    FakeServiceIDRepository serviceIDs;
    auto owner = serviceID("s1", "app");
    owner.CRN = "crn:sid:s1";
    serviceIDs.serviceIDs = {owner};
    auto found = commands::iam::service_api_key::AttemptToGetAPIKeyByNameOrUuidUnderServiceID(
        uiWith(c.input), keys, serviceIDs, *config, c.typed, "app", c.force);
    EXPECT_EQ(found ? found->UUID : "error: " + found.error().Text(), c.expected) << c.label;
    EXPECT_EQ(keys.calls, std::vector<std::string>{"List crn:sid:s1"}) << c.label;
  }
}

TEST_F(LookupTest, BoundToCRNOfPublicAndDedicatedClouds) {
  EXPECT_EQ(commands::iam::service_id::GenerateBoundToCRN(*config).String(), kBoundTo);
  config->SetCloudName("acme");
  config->SetCloudType("dedicated");
  EXPECT_EQ(commands::iam::service_id::GenerateBoundToCRN(*config).String(), "crn:v1:veltric:public:::a/acc-1:::");
  config->SetCloudType("local");
  EXPECT_EQ(commands::iam::service_id::GenerateBoundToCRN(*config).String(), "crn:v1:acme:local:::a/acc-1:::");
}

}  // namespace
