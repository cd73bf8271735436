// Tests of the dedicated-environment organisation, space and user repositories: bodies with unset
// lists and flags, failures reported inside 2xx replies, and the user lookup's query.
#include <gtest/gtest.h>

#include "api/cfadmin/cfadmin.hpp"
#include "errors/errors.hpp"
#include "src/api/cf/cf_fixture.hpp"
#include "support/scoped_env.hpp"

namespace cfadmin {
namespace {

using namespace cf_test;

class CFAdminRolesTest : public CFFixture {
 protected:
  CFAdminRolesTest() : env_("CF_ADMIN_ENDPOINT", server_.URL()), client_(NewCFAdminAPIClient(config_.get(), rest_)) {
    config_->SetIAMToken("Bearer iam-token");
  }

  test_support::ScopedEnv env_;
  std::shared_ptr<clients::APIClient> client_;
};

TEST_F(CFAdminRolesTest, OrganisationBodiesAndReportedFailures) {
  const std::string users = "/api/v1-beta/environments/e1/cf/organizations/o1/users";
  serve("POST", users, "", json(R"({"errors":[{"message":"a","code":1},{"message":"b"}]})"));
  serve("PUT", users + "/role", "", json(R"({"errors":[]})"));
  serve("PUT", users + "/roles/by-id", "", json(""));
  serve("POST", "/api/v1-beta/environments/e1/cf/organizations", "", json(""));
  auto orgs = NewKerrowOrgRepository(client_);

  auto added = orgs->AddOrgUsers("e1", "o1", OrgUsers{.Users = std::vector<std::string>{"u1"}, .Managers = {},
                                                      .Auditors = std::vector<std::string>{}, .BillingManagers = {}});
  ASSERT_FALSE(added);
  EXPECT_TRUE(added.error().Is<errors::MultiError>());
  EXPECT_EQ(added.error().Text(), "a\nb");
  EXPECT_EQ(server_.Requests()[0].Body, R"({"users":["u1"],"managers":null,"auditors":[],"billing_managers":null})");

  ASSERT_TRUE(orgs->UpdateOrgRoles(
      "e1", "o1", UpdateOrgRolesParams{std::vector<OrgUser>{OrgUser{"g1", {}}, OrgUser{"g2", {true, false, {}, {}}}}}));
  EXPECT_EQ(server_.Requests()[1].Body,
            R"({"users":[{"user_guid":"g1"},{"user_guid":"g2","user":true,"manager":false}]})");

  auto empty = orgs->UpdateOrgRolesByUserEmail(
      "e1", "o1", UpdateOrgRolesByEmailParams{std::vector<OrgUserWithEmail>{OrgUserWithEmail{"a@example.com", {{}, {}, {}, true}}}});
  ASSERT_FALSE(empty);  // a 2xx reply without a body
  EXPECT_EQ(empty.error().Text(), "empty response body");
  EXPECT_EQ(server_.Requests()[2].Body, R"({"users":[{"user_email":"a@example.com","auditor":true}]})");

  ASSERT_TRUE(orgs->CreateOrg("e1", CreateOrgParams{"org", "q", {}}));
  EXPECT_EQ(server_.Requests()[3].Body,
            R"({"name":"org","quota_definition_guid":"q","user_info":{"users":null,"managers":null,"auditors":null,)"
            R"("billing_managers":null}})");

  auto stats = orgs->GetOrgStats("e1", "gone");  // no route: 404, and no not-found rule here
  ASSERT_FALSE(stats);
  EXPECT_TRUE(stats.error().Is<errors::ServerError>());
  EXPECT_EQ(server_.Requests().back().Path, "/api/v1-beta/environments/e1/organization/gone/stats");
}

TEST_F(CFAdminRolesTest, SpaceBodies) {
  serve("POST", "/api/v1-beta/environments/e1/cf/spaces", "", json(""));
  serve("PUT", "/api/v1-beta/environments/e1/cf/spaces/s1/users/roles", "", json(R"({"errors":[{"message":"no"}]})"));
  auto spaces = NewKerrowSpaceRepository(client_);
  ASSERT_TRUE(spaces->CreateSpace("e1", CreateSpaceParams{"o1", "dev", {std::vector<std::string>{"m"}, {}, {}}}));
  EXPECT_EQ(server_.Requests()[0].Body,
            R"({"organization_guid":"o1","name":"dev","user_info":{"managers":["m"],"auditors":null,"developers":null}})");
  auto updated = spaces->UpdateSpaceRoles("e1", "s1", UpdateSpaceRolesParams{std::vector<SpaceUser>{SpaceUser{"g", true, {}, false}}});
  ASSERT_FALSE(updated);
  EXPECT_EQ(updated.error().Text(), "no");
  EXPECT_EQ(server_.Requests()[1].Body, R"({"users":[{"user_guid":"g","manager":true,"auditor":false}]})");
}

TEST_F(CFAdminRolesTest, UserLookupQueryAndNotFound) {
  serve("GET", "/api/v1-beta/environments/e1/cf/user",
        {{"account=acc&userID=a%40example.com",
          json(R"({"id":"g1","userName":"a@example.com","name":{"familyName":"F"},"verified":true,"origin":"uaa",
                  "externalId":"x","active":true,"emails":[{"value":"a@example.com","primary":true}],
                  "groups":[{"display":"scim.read"}]})")},
         {"userGUID=uaa-1", json(R"({"message":"no such user"})", 404)}});
  auto users = NewKerrowUserRepository(client_);
  auto user = users->GetUser("e1", UserQueryParams{"a@example.com", "uaa-ignored", "acc"});
  ASSERT_TRUE(user) << user.error().Text();
  EXPECT_EQ(user->GUID, "g1");
  EXPECT_EQ(user->Username, "a@example.com");
  EXPECT_TRUE(user->Verified);
  EXPECT_EQ(user->Origin, "uaa");
  EXPECT_EQ(user->ExternalID, "x");
  EXPECT_TRUE(user->Active);
  EXPECT_TRUE(user->Emails.at(0).Primary);
  EXPECT_EQ(user->Groups.at(0).Display, "scim.read");
  auto missing = users->GetUser("e1", UserQueryParams{"", "uaa-1", ""});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "User 'uaa-1' was not found.");
}

TEST(ResponseWithErrorsTest, ToErrorJoinsTheMessages) {
  struct Case {
    std::vector<CFAdminError> errors;
    std::optional<std::string> text;
  };
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{{"only", 7}}, "only"},
      {{{"a", 1}, {"b", 2}, {"", 3}}, "a\nb\n"},
  };
  for (const auto& c : cases) {
    auto err = ResponseWithErrors{c.errors}.ToError();
    ASSERT_EQ(err.has_value(), c.text.has_value());
    if (err) {
      EXPECT_EQ(err->Text(), *c.text);
    }
  }
}

}  // namespace
}  // namespace cfadmin
