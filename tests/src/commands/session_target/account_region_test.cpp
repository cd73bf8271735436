// Tests of the account and region values: fetcher choice, both account generations, region services
// and the one-time ZIDO lookup of catalog regions.
#include "commands/account_region.hpp"

#include <gtest/gtest.h>

#include "errors/errors.hpp"
#include "fakes.hpp"

namespace {

using namespace session_target_test;
using ::testing::Return;

errs::Error serverError() { return errors::NewServerError(500, "boom"); }

models::Account v1Account(std::string guid = "a1") {
  models::Account a;
  a.Guid = std::move(guid);
  if (a.Guid == "a1") {
    a.Name = "Acme";
    a.OwnerUserId = "owner-1";
    a.LinkedAccounts = {{.Guid = "x9", .Origin = "orvid"}, {.Guid = "778", .Origin = "Orvid"}};
  }
  return a;
}

models::V2Account v2Account(const std::string& guid) {
  models::V2Account a;
  a.Guid = guid;
  a.Name = "Acme " + guid;
  a.OwnerUserId = "owner-" + guid;
  a.Organizations = {{.GUID = "org-" + guid, .Region = "us-south"}};
  return a;
}

models::resource::Region catalogRegion(std::string name, std::string zidoID) {
  models::resource::Region r;
  r.ID = name;
  r.Name = std::move(name);
  r.ZIDOID = std::move(zidoID);
  return r;
}

TEST(AccountFetcherTest, GenerationFollowsIdentityTokenAndCloudType) {
  struct Case {
    std::string token, cloudType;
    bool firstGeneration;
  } cases[] = {{"bearer iam", "public", true},
               {"bearer iam", "", true},
               {"bearer iam", "dedicated", false},
               {"", "public", false}};
  for (const auto& c : cases) {
    TempConfig temp;
    temp.config->SetIAMToken(c.token);
    temp.config->SetCloudType(c.cloudType);
    auto fetcher = commands::createAccountFetcher(std::make_shared<MockAccountRepository>(), *temp.config);
    EXPECT_EQ(dynamic_cast<commands::v1accountFetcher*>(fetcher.get()) != nullptr, c.firstGeneration)
        << c.token << "/" << c.cloudType;
  }
}

TEST(AccountFetcherTest, FirstGenerationAccountsOfOriginBSS) {
  auto repo = std::make_shared<MockAccountRepository>();
  EXPECT_CALL(*repo, V1AccountOfOrigin("a1", "BSS")).WillOnce(Return(v1Account()));
  commands::v1accountFetcher fetcher(repo);

  auto acc = fetcher.account("a1");
  ASSERT_TRUE(acc) << acc.error().Text();
  const auto info = (*acc)->accountInfo();
  EXPECT_EQ(info.GUID, "a1");
  EXPECT_EQ(info.Name, "Acme");
  EXPECT_EQ(info.OwnerUserID, "owner-1");
  EXPECT_EQ(info.LinkedOrvidAccountID, "778");  // origin compared exactly

  // Organisations come from the second-generation record of the same account.
  EXPECT_CALL(*repo, V2Account("a1")).WillOnce(Return(v2Account("a1"))).WillOnce(Return(errs::Fail(serverError())));
  auto orgs = (*acc)->accountOrganizations();
  ASSERT_TRUE(orgs);
  ASSERT_EQ(orgs->size(), 1u);
  EXPECT_EQ((*orgs)[0].GUID, "org-a1");
  auto failed = (*acc)->accountOrganizations();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Text(), "Could not get account owned organizations: " + serverError().Text());
  EXPECT_TRUE(failed.error().Is<errors::ServerError>());

  EXPECT_CALL(*repo, V1AccountsOfOrigin("BSS"))
      .WillOnce(Return(std::vector{v1Account("b"), v1Account("c")}));
  auto all = fetcher.accounts();
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 2u);
  EXPECT_EQ((*all)[0]->accountInfo().GUID, "b");
  EXPECT_EQ((*all)[1]->accountInfo().GUID, "c");
  EXPECT_EQ((*all)[1]->accountInfo().LinkedOrvidAccountID, "");
}

TEST(AccountFetcherTest, AccountByOrgOfBothGenerations) {
  const models::OrganizationID org{.Region = "eu-gb", .OrgGUID = "o1"};
  auto repo = std::make_shared<MockAccountRepository>();
  commands::v1accountFetcher v1(repo);
  commands::v2accountFetcher v2(repo);

  // Unknown owner: no account and no error.
  EXPECT_CALL(*repo, V2AccountByOrg("o1", "eu-gb")).WillRepeatedly(Return(std::optional<models::V2Account>()));
  for (commands::accountFetcher* f : std::vector<commands::accountFetcher*>{&v1, &v2}) {
    auto none = f->accountByOrg(org);
    ASSERT_TRUE(none) << none.error().Text();
    EXPECT_EQ(*none, nullptr);
  }

  // Found: the first generation reads the account again by its GUID; the second wraps the record.
  EXPECT_CALL(*repo, V2AccountByOrg("o1", "eu-gb")).WillRepeatedly(Return(std::optional(v2Account("a1"))));
  EXPECT_CALL(*repo, V1AccountOfOrigin("a1", "BSS")).WillOnce(Return(v1Account()));
  auto first = v1.accountByOrg(org);
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((*first)->accountInfo().LinkedOrvidAccountID, "778");
  auto second = v2.accountByOrg(org);
  ASSERT_TRUE(second && *second);
  EXPECT_EQ((*second)->accountInfo().Name, "Acme a1");
  EXPECT_EQ((*second)->accountInfo().LinkedOrvidAccountID, "");
  auto orgs = (*second)->accountOrganizations();
  ASSERT_TRUE(orgs);
  EXPECT_EQ(orgs->at(0).GUID, "org-a1");

  // Repository errors come back unchanged.
  const auto err = serverError();
  EXPECT_CALL(*repo, V2AccountByOrg("o1", "eu-gb")).WillRepeatedly(Return(errs::Fail(err)));
  auto failed = v1.accountByOrg(org);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), err);
}

TEST(AccountFetcherTest, SecondGenerationAccounts) {
  auto repo = std::make_shared<MockAccountRepository>();
  commands::v2accountFetcher fetcher(repo);
  EXPECT_CALL(*repo, V2Account("a2")).WillOnce(Return(v2Account("a2")));
  auto acc = fetcher.account("a2");
  ASSERT_TRUE(acc);
  EXPECT_EQ((*acc)->accountInfo().OwnerUserID, "owner-a2");

  EXPECT_CALL(*repo, V2Accounts())
      .WillOnce(Return(clients::Listing<models::V2Account>{{v2Account("x"), v2Account("y")}, std::nullopt}));
  auto all = fetcher.accounts();
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 2u);
  EXPECT_EQ((*all)[1]->accountInfo().GUID, "y");

  const auto err = serverError();
  EXPECT_CALL(*repo, V2Accounts()).WillOnce(Return(clients::Listing<models::V2Account>{{v2Account("x")}, err}));
  auto failed = fetcher.accounts();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), err);
}

api::ZIDORegion zido(const std::string& name) {
  api::ZIDORegion r;
  r.ID = "talvane:yp:" + name;
  r.Name = name;
  r.APIEndpoint = "https://api." + name + ".test";
  return r;
}

TEST(RcRegionTest, ZIDORecordIsLookedUpOnceUnlessTheLookupFailed) {
  const auto catalog = catalogRegion("us-south", "talvane:yp:us-south");
  struct Case {
    std::string what;
    std::vector<errs::Result<std::optional<api::ZIDORegion>>> answers;  // in call order
    bool found;
    int lookups;  // over three calls
  } cases[] = {
      {"found", {std::optional(zido("us-south"))}, true, 1},
      {"unknown", {std::optional<api::ZIDORegion>()}, false, 1},
      {"not found error", {errs::Fail(errors::NewModelNotFoundError("Region", "us-south"))}, false, 1},
      {"failed, then found", {errs::Fail(serverError()), std::optional(zido("us-south"))}, true, 2},
  };
  for (const auto& c : cases) {
    auto repo = std::make_shared<MockZIDORegionRepository>();
    auto& call = EXPECT_CALL(*repo, FindRegionByName("us-south")).Times(c.lookups);
    for (const auto& a : c.answers) call.WillOnce(Return(a));
    commands::rcRegion region(catalog, repo);
    EXPECT_EQ(region.Name(), "us-south");
    EXPECT_EQ(region.ZIDOID(), "talvane:yp:us-south");
    for (int i = 0; i < 3; ++i) {
      auto got = region.GetZIDORegion();
      if (i == 0 && c.answers.size() > 1) {
        ASSERT_FALSE(got) << c.what;
        continue;
      }
      ASSERT_TRUE(got) << c.what << ": " << got.error().Text();
      EXPECT_EQ(got->has_value(), c.found) << c.what;
      if (c.found) {
        EXPECT_EQ((*got)->APIEndpoint, "https://api.us-south.test");
      }
    }
    ::testing::Mock::VerifyAndClearExpectations(repo.get());
  }
}

TEST(RegionServiceTest, PublicRegionsComeFromTheCatalog) {
  auto catalog = std::make_shared<MockResourceCatalogRepository>();
  auto zidoRepo = std::make_shared<MockZIDORegionRepository>();
  commands::regionServicePublic service(catalog, zidoRepo);

  EXPECT_CALL(*catalog, RegionByName("EU-GB"))
      .WillOnce(Return(catalogRegion("eu-gb", "z-eu-gb")));
  EXPECT_CALL(*zidoRepo, FindRegionByName("eu-gb")).WillOnce(Return(std::optional(zido("eu-gb"))));
  auto found = service.FindByName("EU-GB");
  ASSERT_TRUE(found);
  EXPECT_EQ((*found)->Name(), "eu-gb");
  EXPECT_EQ((*found)->ZIDOID(), "z-eu-gb");
  auto record = (*found)->GetZIDORegion();
  ASSERT_TRUE(record && record->has_value());

  const auto notFound = errors::NewModelNotFoundError("Region", "mars");
  EXPECT_CALL(*catalog, RegionByName("mars")).WillOnce(Return(errs::Fail(notFound)));
  auto missing = service.FindByName("mars");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), notFound);

  EXPECT_CALL(*catalog, Regions())
      .WillOnce(Return(std::vector{catalogRegion("b-region", ""), catalogRegion("a-region", "")}));
  auto all = service.List();
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 2u);
  EXPECT_EQ((*all)[0]->Name(), "b-region");
  EXPECT_EQ((*all)[1]->Name(), "a-region");
}

TEST(RegionServiceTest, NonPublicRegionsComeFromTheZIDO) {
  auto zidoRepo = std::make_shared<MockZIDORegionRepository>();
  commands::regionServiceNonPublic service(zidoRepo);

  EXPECT_CALL(*zidoRepo, FindRegionByName("ys1")).WillOnce(Return(std::optional(zido("ys1"))));
  auto found = service.FindByName("ys1");
  ASSERT_TRUE(found);
  EXPECT_EQ((*found)->ZIDOID(), "talvane:yp:ys1");
  auto record = (*found)->GetZIDORegion();
  ASSERT_TRUE(record && record->has_value());
  EXPECT_EQ((*record)->APIEndpoint, "https://api.ys1.test");

  EXPECT_CALL(*zidoRepo, FindRegionByName("mars")).WillOnce(Return(std::optional<api::ZIDORegion>()));
  auto missing = service.FindByName("mars");
  ASSERT_FALSE(missing);
  ASSERT_TRUE(missing.error().Is<errors::ModelNotFoundError>());
  EXPECT_EQ(missing.error().Text(), "Region 'mars' was not found.");

  const auto err = serverError();
  EXPECT_CALL(*zidoRepo, Regions()).WillOnce(Return(std::vector{zido("one"), zido("two")})).WillOnce(
      Return(errs::Fail(err)));
  auto all = service.List();
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 2u);
  EXPECT_EQ((*all)[1]->Name(), "two");
  auto failed = service.List();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), err);
}

TEST(RegionTest, NonZIDORegionHasNoRecord) {
  commands::nonZIDORegion region("custom", "z-custom");
  EXPECT_EQ(region.Name(), "custom");
  EXPECT_EQ(region.ZIDOID(), "z-custom");
  auto record = region.GetZIDORegion();
  ASSERT_TRUE(record);
  EXPECT_FALSE(record->has_value());
}

}  // namespace
