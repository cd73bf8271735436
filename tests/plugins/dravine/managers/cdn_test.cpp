// Tests of the CDN manager against a fake API on 127.0.0.1: one table of its calls, content in
// groups of five, cancellation, order options and the order of three prices.
#include "plugins/dravine/managers/cdn.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "fake_api.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::ExpectCallsSent;
using testing::FakeAPI;
using testing::kApiError;
using testing::kItems;

const std::string kAccount = "Network_ContentDelivery_Account";

TEST(CDNManager, WhatEachCallSends) {
  FakeAPI api;
  auto manager = NewCDNManager(api.Rest());
  struct Case {
    std::string name;
    std::function<bool()> call;
    std::string verb, path, mask;
    json filter, parameters;
    std::string reply = "true";
  };
  const std::string listMask = "mask[id,createDate,cdnAccountName,cdnSolutionName,cdnAccountNote,status]";
  const Case cases[] = {
      {"origin", [&] { return manager->AddOrigin(7, "http", "https://o", "", false).has_value(); }, "POST",
       FakeAPI::Path(kAccount, "createOriginPullMapping", 7), "", nullptr,
       json{{{"mediaType", "http"}, {"originUrl", "https://o"}, {"isSecureContent", false}}}},
      {"origin, cname", [&] { return manager->AddOrigin(7, "wm", "https://o", "c.x.org", true).has_value(); }, "POST",
       FakeAPI::Path(kAccount, "createOriginPullMapping", 7), "", nullptr,
       json{{{"mediaType", "wm"}, {"originUrl", "https://o"}, {"isSecureContent", true}, {"cname", "c.x.org"}}}},
      {"account", [&] { return manager->GetAccount(7, "").has_value(); }, "GET", FakeAPI::Path(kAccount, "getObject", 7),
       "status", nullptr, nullptr, "{}"},
      {"origins", [&] { return manager->GetOrigins(7).has_value(); }, "GET",
       FakeAPI::Path(kAccount, "getOriginPullMappingInformation", 7), "", nullptr, nullptr, "[]"},
      {"accounts", [&] { return manager->ListAccounts(0).has_value(); }, "GET", FakeAPI::Path("Account", "getCdnAccounts"),
       listMask, nullptr, nullptr, "[]"},
      {"accounts of an order", [&] { return manager->ListAccounts(12345).has_value(); }, "GET",
       FakeAPI::Path("Account", "getCdnAccounts"), listMask,
       json{{"cdnAccounts", {{"billingItem", {{"orderItem", {{"order", {{"id", {{"operation", 12345}}}}}}}}}}}}, nullptr, "[]"},
      {"remove origin", [&] { return manager->RemoveOrigin(7, "55").has_value(); }, "POST",
       FakeAPI::Path(kAccount, "deleteOriginPullRule", 7), "", nullptr, json{"55"}},
  };
  ExpectCallsSent(api, cases);
}

TEST(CDNManager, ContentInGroupsOfFive) {
  FakeAPI api;
  auto manager = NewCDNManager(api.Rest());
  api.Server.Route("POST", FakeAPI::Path(kAccount, "loadContent", 7), Reply{200, {}, "true"});
  api.Server.Route("POST", FakeAPI::Path(kAccount, "purgeCache", 7), Reply{200, {}, "[]"});
  std::vector<std::string> urls;
  for (int i = 0; i < 12; ++i) urls.push_back("u" + std::to_string(i));
  struct Case {
    std::size_t count;
    std::vector<std::size_t> groups;
  };
  for (bool purge : {false, true}) {
    for (const Case& c : {Case{0, {}}, Case{5, {5}}, Case{6, {5, 1}}, Case{12, {5, 5, 2}}}) {
      const std::size_t before = api.Count();
      const std::vector<std::string> some(urls.begin(), urls.begin() + static_cast<std::ptrdiff_t>(c.count));
      auto done = purge ? manager->PurgeContent(7, some) : manager->LoadContent(7, some);
      ASSERT_TRUE(done.has_value()) << done.error().Text();
      auto requests = api.Server.Requests();
      ASSERT_EQ(requests.size() - before, c.groups.size()) << c.count;
      for (std::size_t g = 0; g < c.groups.size(); ++g) {
        const auto params = testing::Decode(requests[before + g]).Parameters;
        ASSERT_EQ(params[0].size(), c.groups[g]);
        EXPECT_EQ(params[0][0], "u" + std::to_string(g * 5));
      }
    }
  }
  int calls = 0;
  api.Server.Route("POST", FakeAPI::Path(kAccount, "loadContent", 7), [&](const test_support::RecordedRequest&) {
    return ++calls == 2 ? Reply{500, {}, kApiError} : Reply{200, {}, "true"};
  });
  auto failed = manager->LoadContent(7, urls);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(calls, 2);
}

TEST(CDNManager, Cancellation) {
  FakeAPI api;
  auto manager = NewCDNManager(api.Rest());
  api.Server.Route("GET", FakeAPI::Path(kAccount, "getObject", 7), Reply{200, {}, R"({"id":7,"billingItem":{"id":70}})"});
  api.Server.Route("POST", FakeAPI::Path("Billing_Item", "cancelItem", 70), Reply{200, {}, "true"});
  ASSERT_TRUE(manager->CancelCDNAccount(7, true, "").has_value());
  EXPECT_EQ(api.Last().Parameters, (json{true, true, "", ""}));
  EXPECT_EQ(testing::Decode(api.Server.Requests()[0]).Mask, "mask[id,billingItem.id]");
  api.Server.Route("GET", FakeAPI::Path(kAccount, "getObject", 7), Reply{200, {}, R"({"id":7,"billingItem":{}})"});
  auto none = manager->CancelCDNAccount(7, true, "");
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().Text(), "No billing item is found to cancel.");
}

// Package 0 answered by the filter's category.
void servePackage(FakeAPI& api, json bandwidth, json storage, json account) {
  api.Server.Route("GET", kItems, [=](const test_support::RecordedRequest& r) {
    const auto filter = testing::Decode(r).Filter;
    const std::string category = filter["items"]["itemCategory"]["categoryCode"]["operation"];
    const json& items = category == "cdn_bandwidth" ? bandwidth : category == "cdn_storage" ? storage : account;
    return Reply{200, {}, items.dump()};
  });
}

TEST(CDNManager, OrderOptionsAndOrders) {
  FakeAPI api;
  auto manager = NewCDNManager(api.Rest());
  const json bandwidth = {{{"capacity", 5000}, {"prices", {{{"id", 51}}}}},
                          {{"capacity", 1000.7}, {"prices", {{{"id", 11}, {"hourlyRecurringFee", 1}}}}},
                          {{"capacity", 1000}, {"prices", {{{"id", 12}}}}}};
  const json storage = {{{"capacity", 100}}, {{"capacity", 100}, {"prices", {{{"id", 21}}}}}};
  const json account = {{{"keyName", "CDN_ACCOUNT_PAY_AS_YOU_GROW"}, {"prices", {{{"id", 1}}, {{"id", 2}}}}}};
  servePackage(api, bandwidth, storage, account);
  auto options = manager->GetCDNOrderOptions();
  ASSERT_TRUE(options.has_value()) << options.error().Text();
  EXPECT_EQ(options->at("bandwidth"), (std::vector<std::int64_t>{1000, 1000, 5000}));
  EXPECT_EQ(options->at("storage"), (std::vector<std::int64_t>{100, 100}));

  api.Server.Route("POST", FakeAPI::Path("Product_Order", "placeOrder"), Reply{200, {}, R"({"orderId":4})"});
  auto receipt = manager->OrderCDNAccount(1000, 100);
  ASSERT_TRUE(receipt.has_value()) << receipt.error().Text();
  EXPECT_EQ(api.Last().Parameters,
            (json{{{"complexType", "Dravine_Container_Product_Order_Network_ContentDelivery_Account"},
                   {"packageId", 0},
                   {"quantity", 1},
                   {"prices", {{{"id", 1}}, {{"id", 11}, {"hourlyRecurringFee", 1}}, {{"id", 21}}}}},
                  false}))
      << api.Last().Parameters.dump();
  auto requests = api.Server.Requests();
  EXPECT_EQ(testing::Decode(requests[2]).Filter,
            (json{{"items", {{"keyName", {{"operation", "CDN_ACCOUNT_PAY_AS_YOU_GROW"}}},
                             {"itemCategory", {{"categoryCode", {{"operation", "cdn"}}}}}}}}));

  const std::size_t before = api.Count();
  auto noStorage = manager->OrderCDNAccount(1000, 200);
  ASSERT_FALSE(noStorage.has_value());
  EXPECT_EQ(noStorage.error().Text(), "Unable to find price for CDN storage 200.");
  auto noBandwidth = manager->OrderCDNAccount(3000, 100);
  ASSERT_FALSE(noBandwidth.has_value());
  EXPECT_EQ(noBandwidth.error().Text(), "Unable to find price for CDN bandwith 3000.");
  EXPECT_EQ(api.Count() - before, 5u);  // no order placed

  servePackage(api, json::array(), storage, json::array());
  auto empty = manager->GetCDNOrderOptions();
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error().Text(), "Failed to find product package for CDN bandwidth.");
  auto noAccount = manager->OrderCDNAccount(1000, 100);
  ASSERT_FALSE(noAccount.has_value());
  EXPECT_EQ(noAccount.error().Text(), "Failed to find product package for CDN.");
}

}  // namespace
}  // namespace managers
