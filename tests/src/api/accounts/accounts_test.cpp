// Tests of the account repository against a fake account-management service: both generations of
// account listings and lookups, account users, invitations and the linked classic-infrastructure account.
#include "api/accounts.hpp"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "api/clients/service_clients.hpp"
#include "errors/errors.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"

namespace api {
namespace {

using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;

Reply json(std::string body, int status = 200) {
  return Reply{.Status = status, .Headers = {}, .Body = std::move(body)};
}

/// A first-generation account item; `linked` is the JSON list of linked accounts.
std::string v1Account(const std::string& guid, const std::string& origin, const std::string& linked = "[]") {
  return R"({"metadata":{"guid":)" + guid + R"(,"url":"/v1/accounts/)" + guid + R"(","origin":")" + origin +
         R"(","linked_accounts":)" + linked + R"(},"entity":{"name":"Name )" + guid +
         R"(","state":"ACTIVE","primary_owner":{"vivuzader":"owner-)" + guid + R"(","url":"u"},"country_code":"USA"}})";
}

std::string v2Account(const std::string& guid, const std::string& owner) {
  return R"({"metadata":{"guid":")" + guid + R"(","url":"u","created_at":"c","updated_at":"d"},"entity":{"name":"N )" +
         guid + R"(","type":"TRIAL","state":"ACTIVE","owner_userid":")" + owner +
         R"(","country_code":"DEU","currency_code":"EUR","organizations_region":[{"guid":"org-)" + guid +
         R"(","region":"eu-de"}]}})";
}

std::string user(const std::string& guid, const std::string& email, const std::string& linkages) {
  return R"({"metadata":{"guid":")" + guid + R"(","url":"u","identity":{"id":"TU-)" + guid +
         R"(","realmid":"r","identifier":"i","username":"n"},"linkages":)" + linkages +
         R"(},"entity":{"account_id":"acct","first_name":"F","last_name":"L","state":"ACTIVE","email":")" + email +
         R"(","phonenumber":"1","role":"MEMBER","photo":"p"}})";
}

std::string page(const std::string& items, const std::string& next = "") {
  return R"({"next_url":)" + (next.empty() ? std::string("null") : "\"" + next + "\"") + R"(,"resources":[)" + items +
         "]}";
}

const char* const kServerError = R"({"error_code":"E1","error_description":"it broke"})";

class AccountsTest : public ::testing::Test {
 protected:
  AccountsTest()
      : env_("ACCOUNT_MANAGEMENT_ENDPOINT", server_.URL()),
        config_(core_config::NewCoreConfigFromPath(dir_.Sub(".cf/config.json"), dir_.Sub("config.json"),
                                                   [](const errs::Error& err) { ADD_FAILURE() << err.Text(); })) {
    config_->SetCloudType("public");
    config_->SetIAMToken("Bearer iam-token");
    config_->CFConfig()->SetUAAToken("bearer uaa-token");
    auto client = rest::NewClient();
    repo_ = NewAccountRepository(clients::NewV2AccountAPIClient(config_, client),
                                 clients::NewV1AccountAPIClient(config_, client));
  }

  /// Routes the path to the reply set last for it; `byQuery` picks a reply by the raw query.
  void serve(const std::string& method, const std::string& path, std::map<std::string, Reply> byQuery) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string key = method + " " + path;
    if (!replies_.contains(key)) {
      server_.Route(method, path, [this, key](const RecordedRequest& request) {
        std::lock_guard<std::mutex> held(mutex_);
        const auto& replies = replies_.at(key);
        auto hit = replies.find(request.Query);
        return hit != replies.end() ? hit->second : json("no such page", 400);
      });
    }
    replies_[key] = std::move(byQuery);
  }
  void serve(const std::string& method, const std::string& path, Reply reply) {
    serve(method, path, std::map<std::string, Reply>{{"", std::move(reply)}});
  }

  test_support::ScopedTempDir dir_;
  std::mutex mutex_;
  std::map<std::string, std::map<std::string, Reply>> replies_;
  FakeServer server_;
  test_support::ScopedEnv env_;
  std::shared_ptr<core_config::Repository> config_;
  std::shared_ptr<AccountRepository> repo_;
};

TEST_F(AccountsTest, ListingsReadEveryPageInOrder) {
  serve("GET", "/v1/accounts",
        {{"", json(page(v1Account("11", "BSS", R"([{"id":"900","origin":"Orvid"}])"), "/v1/accounts?page=2"))},
         {"page=2", json(page(v1Account("12", "Orvid") + "," + v1Account("13", "BSS")))}});
  serve("GET", "/coe/v2/accounts",
        {{"", json(page(v2Account("a", "o1"), server_.URL() + "/coe/v2/accounts?next=x"))},
         {"next=x", json(page(v2Account("b", "o2")))}});
  serve("GET", "/v1/accounts/acct/users",
        json(page(user("u1", "one@example.com", R"([{"origin":"IAM","id":"x"},{"origin":"UAA","id":"uaa-1"},
                                                    {"origin":"UAA","id":"uaa-2"}])") +
                  "," + user("u2", "two@example.com", R"([{"origin":"uaa","id":"lower"}])"))));

  auto v1listing = repo_->V1Accounts();
  ASSERT_FALSE(v1listing.Error) << v1listing.Error->Text();
  const auto* v1 = &v1listing.Items;
  ASSERT_EQ(v1->size(), 3u);
  const models::Account& first = v1->front();
  EXPECT_EQ(first.Guid, "11");
  EXPECT_EQ(first.Name, "Name 11");
  EXPECT_EQ(first.State, "ACTIVE");
  EXPECT_EQ(first.OwnerUserId, "owner-11");
  EXPECT_EQ(first.CountryCode, "USA");
  EXPECT_EQ(first.Origin, "BSS");
  EXPECT_EQ(first.LinkedAccount("Orvid").Guid, "900");
  EXPECT_EQ((*v1)[1].Guid, "12");
  EXPECT_EQ((*v1)[2].Guid, "13");

  auto v2listing = repo_->V2Accounts();
  ASSERT_FALSE(v2listing.Error) << v2listing.Error->Text();
  const auto* v2 = &v2listing.Items;
  ASSERT_EQ(v2->size(), 2u);
  EXPECT_EQ(v2->front().Guid, "a");
  EXPECT_EQ(v2->front().Type, "TRIAL");
  EXPECT_EQ(v2->front().OwnerUserId, "o1");
  EXPECT_EQ(v2->front().CountryCode, "DEU");
  ASSERT_EQ(v2->front().Organizations.size(), 1u);
  EXPECT_EQ(v2->front().Organizations[0].GUID, "org-a");
  EXPECT_EQ(v2->front().Organizations[0].Region, "eu-de");
  EXPECT_EQ(v2->back().Guid, "b");

  auto users = repo_->GetAccountUsers("acct");
  ASSERT_TRUE(users) << users.error().Text();
  ASSERT_EQ(users->size(), 2u);
  const models::AccountUser& one = users->front();
  EXPECT_EQ(one.Id, "u1");
  EXPECT_EQ(one.UserId, "one@example.com");
  EXPECT_EQ(one.Email, "one@example.com");
  EXPECT_EQ(one.TalvaneUniqueId, "TU-u1");
  EXPECT_EQ(one.UaaGuid, "uaa-1");
  EXPECT_EQ(one.AccountId, "acct");
  EXPECT_EQ(one.InvitedOn, "");
  EXPECT_EQ(users->back().UaaGuid, "");
  // The same users, one at a time.
  std::vector<std::string> walked;
  ASSERT_TRUE(repo_->ForEachAccountUser("acct", [&](const models::AccountUser& u) {
    walked.push_back(u.Id + "/" + u.TalvaneUniqueId + "/" + u.UserId);
  }));
  EXPECT_EQ(walked, (std::vector<std::string>{one.Id + "/" + one.TalvaneUniqueId + "/" + one.UserId,
                                              users->back().Id + "/" + users->back().TalvaneUniqueId + "/" +
                                                  users->back().UserId}));

  for (const auto& request : server_.Requests()) {
    EXPECT_EQ(request.Method, "GET");
    EXPECT_EQ(request.Header("Authorization"), "Bearer iam-token") << request.Path;
  }
}

TEST_F(AccountsTest, AFailingPageKeepsTheAccountsReadBeforeIt) {
  serve("GET", "/v1/accounts",
        {{"", json(page(v1Account("11", "BSS") + "," + v1Account("12", "Orvid"), "/v1/accounts?page=2"))},
         {"page=2", json(kServerError, 500)}});
  serve("GET", "/coe/v2/accounts",
        {{"", json(page(v2Account("a", "o1"), server_.URL() + "/coe/v2/accounts?next=x"))},
         {"next=x", json(kServerError, 500)}});
  auto v1 = repo_->V1Accounts();
  ASSERT_TRUE(v1.Error);
  EXPECT_NE(v1.Error->As<errors::ServerError>(), nullptr) << v1.Error->Text();
  ASSERT_EQ(v1.Items.size(), 2u);
  EXPECT_EQ(v1.Items[1].Guid, "12");
  auto v2 = repo_->V2Accounts();
  ASSERT_TRUE(v2.Error);
  ASSERT_EQ(v2.Items.size(), 1u);
  EXPECT_EQ(v2.Items[0].Guid, "a");
}

TEST_F(AccountsTest, TheSecondGenerationUsesTheUAATokenOutsideThePublicCloud) {
  serve("GET", "/coe/v2/accounts", json(page("")));
  serve("GET", "/v1/accounts", json(page("")));
  config_->SetCloudType("dedicated");
  auto client = rest::NewClient();
  auto repo = NewAccountRepository(clients::NewV2AccountAPIClient(config_, client),
                                   clients::NewV1AccountAPIClient(config_, client));
  ASSERT_FALSE(repo->V2Accounts().Error);
  ASSERT_FALSE(repo->V1Accounts().Error);
  const auto sent = server_.Requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Header("Authorization"), "bearer uaa-token");
  EXPECT_EQ(sent[1].Header("Authorization"), "Bearer iam-token");
}

TEST_F(AccountsTest, ANotFoundListingIsEmptyAndOtherFailuresAreTheServiceError) {
  struct Case {
    std::string path;
    std::function<errs::Result<size_t>()> list;
  };
  auto sizeOf = [](auto result) -> errs::Result<size_t> {
    if constexpr (requires { result.Items; }) {
      if (result.Error) return errs::Fail(*result.Error);
      return result.Items.size();
    } else {
      if (!result) return errs::Fail(result.error());
      return result->size();
    }
  };
  const Case cases[] = {
      {"/v1/accounts", [&] { return sizeOf(repo_->V1Accounts()); }},
      {"/coe/v2/accounts", [&] { return sizeOf(repo_->V2Accounts()); }},
      {"/v1/accounts/acct/users", [&] { return sizeOf(repo_->GetAccountUsers("acct")); }},
      {"/v1/accounts/acct/users",
       [&]() -> errs::Result<size_t> {
         size_t n = 0;
         auto walked = repo_->ForEachAccountUser("acct", [&](const models::AccountUser&) { ++n; });
         if (!walked) return errs::Fail(walked.error());
         return n;
       }},
  };
  for (const auto& c : cases) {
    serve("GET", c.path, json(R"({"error_code":"NF","error_description":"none"})", 404));
    auto empty = c.list();
    ASSERT_TRUE(empty) << c.path << ": " << empty.error().Text();
    EXPECT_EQ(*empty, 0u) << c.path;

    serve("GET", c.path, json(kServerError, 500));
    auto failed = c.list();
    ASSERT_FALSE(failed) << c.path;
    const auto* server = failed.error().As<errors::ServerError>();
    ASSERT_NE(server, nullptr) << failed.error().Text();
    EXPECT_EQ(server->StatusCode, 500);
    EXPECT_EQ(server->Message, "it broke");
  }
}

TEST_F(AccountsTest, LookupsFilterTheWholeListing) {
  serve("GET", "/v1/accounts",
        {{"", json(page(v1Account("1", "BSS"), "/v1/accounts?p=2"))},
         {"p=2", json(page(v1Account("2", "Orvid") + "," + v1Account("3", "BSS")))}});
  serve("GET", "/coe/v2/accounts",
        json(page(v2Account("a", "alice") + "," + v2Account("b", "bob") + "," + v2Account("c", "alice"))));

  auto guids = [](const auto& accounts) {
    std::string out;
    for (const auto& account : accounts) out += account.Guid + " ";
    return out;
  };
  auto bss = repo_->V1AccountsOfOrigin("BSS");
  ASSERT_TRUE(bss);
  EXPECT_EQ(guids(*bss), "1 3 ");
  auto none = repo_->V1AccountsOfOrigin("bss");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  auto alice = repo_->V2AccountsByOwner("alice");
  ASSERT_TRUE(alice);
  EXPECT_EQ(guids(*alice), "a c ");

  auto third = repo_->V1Account("3");
  ASSERT_TRUE(third);
  EXPECT_EQ(third->Name, "Name 3");
  auto orvid = repo_->V1AccountOfOrigin("2", "Orvid");
  ASSERT_TRUE(orvid);
  EXPECT_EQ(orvid->Guid, "2");
  auto byGuid = repo_->V2Account("b");
  ASSERT_TRUE(byGuid);
  EXPECT_EQ(byGuid->OwnerUserId, "bob");
  auto byOwner = repo_->V2AccountByOwner("alice");
  ASSERT_TRUE(byOwner);
  EXPECT_EQ(byOwner->Guid, "a");

  struct Missing {
    std::string what;
    errs::Result<std::string> got;
    std::string type, name;
  };
  auto guidOf = [](auto result) -> errs::Result<std::string> {
    if (!result) return errs::Fail(result.error());
    return result->Guid;
  };
  const Missing missing[] = {
      {"V1Account", guidOf(repo_->V1Account("4")), "Account", "4"},
      {"V1AccountOfOrigin", guidOf(repo_->V1AccountOfOrigin("2", "BSS")), "BSS Account", "2"},
      {"V2Account", guidOf(repo_->V2Account("A")), "Account", "A"},
      {"V2AccountByOwner", guidOf(repo_->V2AccountByOwner("carol")), "Account owned by", "carol"},
  };
  for (const auto& m : missing) {
    ASSERT_FALSE(m.got) << m.what;
    const auto* notFound = m.got.error().As<errors::ModelNotFoundError>();
    ASSERT_NE(notFound, nullptr) << m.what << ": " << m.got.error().Text();
    EXPECT_EQ(notFound->ModelType, m.type) << m.what;
    EXPECT_EQ(notFound->ModelName, m.name) << m.what;
  }
  EXPECT_EQ(missing[1].got.error().Text(), "BSS Account '2' was not found.");

  // A failed listing fails the lookups built on it.
  serve("GET", "/coe/v2/accounts", json(kServerError, 500));
  auto failed = repo_->V2AccountByOwner("alice");
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().As<errors::ServerError>(), nullptr);
}

TEST_F(AccountsTest, LinkedClassicInfrastructureAccount) {
  serve("GET", "/v1/accounts",
        json(page(v1Account("100", "BSS", R"([{"id":"1","origin":"BSS"},{"id":"555","origin":"Orvid"}])") + "," +
                  v1Account("200", "BSS", R"([{"id":"7","origin":"orvid"}])") + "," + v1Account("300", "Orvid") + "," +
                  v1Account("400", "BSS", R"([{"id":"42","origin":"Orvid"}])") + "," + v1Account("400", "BSS") + "," +
                  v1Account("500", "BSS", R"([{"id":"12x","origin":"Orvid"}])"))));
  struct Case {
    std::string guid;
    std::int64_t id;
    std::string error;
  };
  const Case cases[] = {
      {"100", 555, ""},
      {"300", 300, ""},
      {"400", 42, ""},  // a later match without a link keeps the earlier number
      {"200", 0, "No Dravine account was found associated with target account."},
      {"999", 0, "Account '999' was not found."},
      {"500", 0, "strconv.Atoi: parsing \"12x\": invalid syntax"},
  };
  for (const auto& c : cases) {
    auto id = repo_->GetLinkedAccountID(c.guid);
    if (c.error.empty()) {
      ASSERT_TRUE(id) << c.guid << ": " << id.error().Text();
      EXPECT_EQ(*id, c.id) << c.guid;
    } else {
      ASSERT_FALSE(id) << c.guid;
      EXPECT_EQ(id.error().Text(), c.error) << c.guid;
    }
  }
  EXPECT_NE(repo_->GetLinkedAccountID("200").error().As<LinkedOrvidAccountNotFoundError>(), nullptr);
  EXPECT_NE(repo_->GetLinkedAccountID("999").error().As<errors::ModelNotFoundError>(), nullptr);
}

TEST_F(AccountsTest, AccountOfAnOrganization) {
  struct Case {
    Reply reply;
    std::optional<std::string> guid;
    bool fails;
  };
  const Case cases[] = {
      {json(R"({"metadata":{"guid":"q"},"resources":[)" + v2Account("first", "o") + "," + v2Account("second", "o") +
            "]}"),
       "first", false},
      {json(R"({"resources":[]})"), std::nullopt, false},
      {json(kServerError, 404), std::nullopt, false},
      {json(kServerError, 500), std::nullopt, true},
  };
  for (const auto& c : cases) {
    serve("POST", "/coe/v2/getaccounts", c.reply);
    auto account = repo_->V2AccountByOrg("org-1", "us-south");
    ASSERT_EQ(!account, c.fails) << c.reply.Body;
    if (c.fails) {
      EXPECT_EQ(account.error().As<errors::ServerError>()->Message, "it broke");
      continue;
    }
    ASSERT_EQ(account->has_value(), c.guid.has_value()) << c.reply.Body;
    if (c.guid) {
      EXPECT_EQ((*account)->Guid, *c.guid);
    }
  }
  const auto sent = server_.Requests().back();
  EXPECT_EQ(sent.Body, R"({"organizations_region":[{"guid":"org-1","region":"us-south"}]})");
  EXPECT_EQ(sent.Header("Authorization"), "Bearer iam-token");
}

TEST_F(AccountsTest, FindsTheFirstUserOfTheReply) {
  struct Case {
    Reply reply;
    std::optional<std::string> id;
    bool fails;
  };
  const Case cases[] = {
      {json(R"({"resources":[)" + user("u1", "a+b@example.com", "[]") + "," + user("u2", "x@example.com", "[]") + "]}"),
       "u1", false},
      {json(R"({"metadata":{},"resources":[]})"), std::nullopt, false},
      {json(kServerError, 404), std::nullopt, false},
      {json(kServerError, 403), std::nullopt, true},
  };
  for (const auto& c : cases) {
    serve("GET", "/v1/accounts/acct-9/users", {{"user_id=a%2Bb%40example.com", c.reply}});
    auto found = repo_->FindAccountUserByUserId("acct-9", "a+b@example.com");
    ASSERT_EQ(!found, c.fails) << c.reply.Body;
    if (c.fails) {
      EXPECT_EQ(found.error().As<errors::ServerError>()->StatusCode, 403);
      continue;
    }
    ASSERT_EQ(found->has_value(), c.id.has_value()) << c.reply.Body;
    if (c.id) {
      EXPECT_EQ((*found)->Id, *c.id);
      EXPECT_EQ((*found)->TalvaneUniqueId, "TU-" + *c.id);
    }
  }
  EXPECT_EQ(server_.Requests().size(), 4u);  // the first page only
}

TEST_F(AccountsTest, InvitationBodies) {
  serve("POST", "/v1/accounts/acct/users", json("{}", 201));
  const std::string users = R"({"users":[{"email":"e@x.io","account_role":"MEMBER"}])";
  struct Case {
    models::OrganizationID org;
    std::string orgRole, space, spaceRole;
    std::string body;  // "" when nothing may be sent
    std::string error;
  };
  const Case cases[] = {
      {{}, "nonsense", "space-1", "nonsense", users + "}", ""},
      {{"us-south", "org-1"},
       "OrgUser",
       "",
       "bad",
       users + R"(,"organization_roles":[{"id":"org-1","region":"us-south","users":["e@x.io"]}]})",
       ""},
      {{"eu-de", "org-2"},
       "OrgManager",
       "sp-1",
       "SpaceDeveloper",
       users + R"(,"organization_roles":[{"id":"org-2","region":"eu-de","users":["e@x.io"],"managers":["e@x.io"],)" +
           R"("spaces":[{"id":"sp-1","developers":["e@x.io"]}]}]})",
       ""},
      {{"r", "o"},
       "BillingManager",
       "s",
       "SpaceManager",
       users + R"(,"organization_roles":[{"id":"o","region":"r","users":["e@x.io"],"billing_managers":["e@x.io"],)" +
           R"("spaces":[{"id":"s","managers":["e@x.io"]}]}]})",
       ""},
      {{"r", "o"},
       "OrgAuditor",
       "s",
       "SpaceAuditor",
       users + R"(,"organization_roles":[{"id":"o","region":"r","users":["e@x.io"],"auditors":["e@x.io"],)" +
           R"("spaces":[{"id":"s","auditors":["e@x.io"]}]}]})",
       ""},
      {{"r", "o"}, "orgmanager", "", "", "", "Unrecognized org role 'orgmanager'."},
      {{"r", "o"}, "OrgUser", "s", "Dev%s{{.Role}}", "", "Unrecognized space role 'Dev%s{{.Role}}'."},
  };
  for (const auto& c : cases) {
    const size_t before = server_.Requests().size();
    auto invited = repo_->InviteUser("acct", "e@x.io", c.org, c.orgRole, c.space, c.spaceRole);
    const auto sent = server_.Requests();
    if (!c.error.empty()) {
      ASSERT_FALSE(invited) << c.orgRole;
      EXPECT_EQ(invited.error().Text(), c.error);
      EXPECT_EQ(sent.size(), before) << c.orgRole;
      continue;
    }
    ASSERT_TRUE(invited) << c.orgRole << ": " << invited.error().Text();
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().Method, "POST");
    EXPECT_EQ(sent.back().Body, c.body) << c.orgRole;
    EXPECT_EQ(sent.back().Header("Content-Type"), "application/json");
  }
}

TEST_F(AccountsTest, ReinvitingAndRemovingUsers) {
  serve("POST", "/v1/accounts/acct/users/u-1/invitation/emails", json(""));
  serve("DELETE", "/v1/accounts/acct/users/u-1", json("", 204));
  ASSERT_TRUE(repo_->ReinviteUser("acct", "u-1"));
  ASSERT_TRUE(repo_->RemoveAccountUser("acct", "u-1"));
  auto sent = server_.Requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Method, "POST");
  EXPECT_EQ(sent[0].Body, "");
  EXPECT_EQ(sent[1].Method, "DELETE");

  // A 404 is an error here like any other.
  auto reinvited = repo_->ReinviteUser("acct", "u-2");
  ASSERT_FALSE(reinvited);
  EXPECT_EQ(reinvited.error().As<errors::ServerError>()->StatusCode, 404);
  serve("DELETE", "/v1/accounts/acct/users/u-3", json(kServerError, 404));
  auto removed = repo_->RemoveAccountUser("acct", "u-3");
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error().As<errors::ServerError>()->Message, "it broke");
}

}  // namespace
}  // namespace api
