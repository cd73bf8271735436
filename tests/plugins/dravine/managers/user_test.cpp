// Tests of the user manager against a fake API on 127.0.0.1: one table of its calls, permission
// names, the permission copy (addition, then removal) and the activity filters.
#include "plugins/dravine/managers/user.hpp"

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

const std::string kCatalogue = FakeAPI::Path("User_Customer_CustomerPermission_Permission", "getAllObjects");

TEST(UserManager, WhatEachCallSends) {
  FakeAPI api;
  auto manager = NewUserManager(api.Rest());
  datatypes::User_Customer user;
  user.firstName = "Ann";
  Permission p;
  p.keyName = "TICKET_VIEW";
  const std::string uc = "User_Customer";
  struct Case {
    std::string name;
    std::function<bool()> call;
    std::string verb, path, mask;
    json parameters;
    std::string reply = "{}";
  };
  const Case cases[] = {
      {"api key", [&] { return manager->AddApiAuthenticationKey(4).has_value(); }, "GET",
       FakeAPI::Path(uc, "addApiAuthenticationKey", 4), "", nullptr, "\"k\""},
      {"add", [&] { return manager->AddPermission(4, {p}).has_value(); }, "POST", FakeAPI::Path(uc, "addBulkPortalPermission", 4),
       "", json{{{{"keyName", "TICKET_VIEW"}}}}, "true"},
      {"create", [&] { return manager->CreateUser(user, "").has_value(); }, "POST", FakeAPI::Path(uc, "createObject"), "",
       json{{{"firstName", "Ann"}}, "", nullptr}},
      {"edit", [&] { return manager->EditUser(user, 4).has_value(); }, "PUT", FakeAPI::Path(uc, "editObject", 4), "",
       json{{{"firstName", "Ann"}}}, "true"},
      {"current", [&] { return manager->GetCurrentUser().has_value(); }, "GET", FakeAPI::Path("Account", "getCurrentUser"),
       kUserDefaultMask, nullptr},
      {"user", [&] { return manager->GetUser(4, "").has_value(); }, "GET", FakeAPI::Path(uc, "getObject", 4), kUserDefaultMask,
       nullptr},
      {"user, own mask", [&] { return manager->GetUser(4, "id, hardware, dedicatedHosts").has_value(); }, "GET",
       FakeAPI::Path(uc, "getObject", 4), "mask[id, hardware, dedicatedHosts]", nullptr},
      {"users", [&] { return manager->ListUsers([](ListedUser&) {}).has_value(); }, "GET", FakeAPI::Path("Account", "getUsers"),
       "mask[id, username, displayName, userStatus[name], hardwareCount, virtualGuestCount, email, roles]", nullptr, "[]"},
      {"remove", [&] { return manager->RemovePermission(4, {}).has_value(); }, "POST",
       FakeAPI::Path(uc, "removeBulkPortalPermission", 4), "", json{json::array(), nullptr}, "true"},
  };
  ExpectCallsSent(api, cases);
}

TEST(UserManager, PermissionNamesAndSortedLists) {
  FakeAPI api;
  auto manager = NewUserManager(api.Rest());
  api.Server.Route("GET", kCatalogue,
                   Reply{200, {}, R"([{"keyName":"TICKET_VIEW","name":"t"},{"keyName":"ACCOUNT_VIEW"},{"keyName":"DNS_MANAGE"}])"});
  auto all = manager->GetAllPermission();
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 3u);
  EXPECT_EQ((*all)[0].keyName, "ACCOUNT_VIEW");
  EXPECT_EQ((*all)[2].keyName, "TICKET_VIEW");

  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> keyNames;
    std::string error;
  };
  const Case cases[] = {
      {{}, {}, ""},
      {{"ticket_view", "TICKET_VIEW"}, {"TICKET_VIEW", "TICKET_VIEW"}, ""},
      {{"dns_manage", "All"}, {"ACCOUNT_VIEW", "DNS_MANAGE", "TICKET_VIEW"}, ""},
      {{"ticket_view", "nope"}, {}, "NOPE is not a valid permission"},
  };
  for (const auto& c : cases) {
    const std::size_t before = api.Count();
    auto permissions = manager->FormatPermissionObject(c.names);
    EXPECT_EQ(api.Count(), before + 1);  // the catalogue is read, also for no names
    if (!c.error.empty()) {
      ASSERT_FALSE(permissions.has_value());
      EXPECT_EQ(permissions.error().Text(), c.error);
      continue;
    }
    ASSERT_TRUE(permissions.has_value()) << permissions.error().Text();
    std::vector<std::string> got;
    for (const auto& p : *permissions) got.push_back(p.keyName.value_or(""));
    EXPECT_EQ(got, c.keyNames);
  }
}

TEST(UserManager, PermissionCopyAddsThenRemovesWhatTheSourceLacks) {
  FakeAPI api;
  auto manager = NewUserManager(api.Rest());
  const std::string add = FakeAPI::Path("User_Customer", "addBulkPortalPermission", 1);
  const std::string remove = FakeAPI::Path("User_Customer", "removeBulkPortalPermission", 1);
  const std::string source = FakeAPI::Path("User_Customer", "getPermissions", 2);
  api.Server.Route("GET", kCatalogue, Reply{200, {}, R"([{"keyName":"B"},{"keyName":"A"},{"keyName":"C"}])"});
  api.Server.Route("POST", remove, Reply{200, {}, "true"});
  api.Server.Route("POST", add, Reply{200, {}, "false"});  // the flag is not looked at
  struct Case {
    std::string name, sourceReply;
    bool addFails, removeFails;
    std::vector<std::string> paths;  // the requests, in order
    json added, removed;             // the parameters of the add and the removal
  };
  const Case cases[] = {
      {"copied", R"([{"keyName":"C","name":"c"}])", false, false,
       {source, add, kCatalogue, remove}, json{{{{"keyName", "C"}, {"name", "c"}}}},
       json{{{{"keyName", "A"}}, {{"keyName", "B"}}}, nullptr}},
      // The source holds the whole catalogue: the removal is sent, empty.
      {"nothing to remove", R"([{"keyName":"C"},{"keyName":"A"},{"keyName":"B"}])", false, false,
       {source, add, kCatalogue, remove}, json{{{{"keyName", "A"}}, {{"keyName", "B"}}, {{"keyName", "C"}}}},
       json{json::array(), nullptr}},
      // The source holds none: an empty add, and the whole catalogue removed.
      {"source without permissions", "[]", false, false, {source, add, kCatalogue, remove}, json{json::array()},
       json{{{{"keyName", "A"}}, {{"keyName", "B"}}, {{"keyName", "C"}}}, nullptr}},
      // A failed add stops the copy: nothing is removed.
      {"add fails", R"([{"keyName":"C"}])", true, false, {source, add}, json{{{{"keyName", "C"}}}}, nullptr},
      // A failed removal keeps what was added.
      {"removal fails", R"([{"keyName":"C"}])", false, true, {source, add, kCatalogue, remove},
       json{{{{"keyName", "C"}}}}, json{{{{"keyName", "A"}}, {{"keyName", "B"}}}, nullptr}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api.Server.Route("GET", source, Reply{200, {}, c.sourceReply});
    api.Server.Route("POST", add, c.addFails ? Reply{500, {}, kApiError} : Reply{200, {}, "false"});
    api.Server.Route("POST", remove, c.removeFails ? Reply{500, {}, kApiError} : Reply{200, {}, "true"});
    const std::size_t before = api.Count();
    auto copied = manager->PermissionFromUser(1, 2);
    EXPECT_EQ(copied.has_value(), !c.addFails && !c.removeFails);
    if (!copied) {
      EXPECT_NE(copied.error().Text().find("Dravine_Exception_Public"), std::string::npos);
    }
    const auto requests = api.Server.Requests();
    ASSERT_EQ(requests.size(), before + c.paths.size());
    for (std::size_t i = 0; i < c.paths.size(); ++i) {
      const auto& sent = requests[before + i];
      EXPECT_EQ(sent.Path, c.paths[i]) << i;
      if (sent.Path == add) {
        EXPECT_EQ(testing::Decode(sent).Parameters, c.added);
      } else if (sent.Path == remove) {
        EXPECT_EQ(testing::Decode(sent).Parameters, c.removed);
      }
    }
  }
}

TEST(UserManager, UsernamesAndActivity) {
  FakeAPI api;
  auto manager = NewUserManager(api.Rest());
  const std::string users = FakeAPI::Path("Account", "getUsers");
  api.Server.Route("GET", users, Reply{200, {}, R"([{"id":12}])"});
  auto id = manager->GetIdFromUsername("ann");
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(*id, 12);
  EXPECT_EQ(api.Last().Mask, "mask[id, username]");
  EXPECT_EQ(api.Last().Filter, (json{{"users", {{"username", {{"operation", "ann"}}}}}}));
  api.Server.Route("GET", users, Reply{200, {}, "[]"});
  EXPECT_EQ(manager->GetIdFromUsername("ann").error().Text(), "Unable to find user id for ann");
  api.Server.Route("GET", users, Reply{200, {}, R"([{"id":1},{"id":2}])"});
  EXPECT_EQ(manager->GetIdFromUsername("*an*").error().Text(), "Multiple users found with the name: *an*");

  api.Server.Route("GET", FakeAPI::Path("User_Customer", "getLoginAttempts", 4), Reply{200, {}, "[]"});
  api.Server.Route("GET", FakeAPI::Path("Event_Log", "getAllObjects"), Reply{200, {}, "[]"});
  const StartTime start = std::chrono::system_clock::now() - std::chrono::hours(2);
  ASSERT_TRUE(manager->GetLogins(4, start).has_value());
  const json date = {{"operation", "greaterThanDate"}, {"options", {{{"name", "date"}, {"value", {ActivityStart(start)}}}}}};
  EXPECT_EQ(api.Last().Filter, (json{{"loginAttempts", {{"createDate", date}}}}));
  ASSERT_TRUE(manager->GetEvents(4, start).has_value());
  EXPECT_EQ(api.Last().Filter, (json{{"eventCreateDate", date}, {"userId", {{"operation", "4"}}}}));

  // No start time: 30 days back, written in local time.
  const std::string defaulted = ActivityStart(StartTime{});
  EXPECT_EQ(defaulted, ActivityStart(std::chrono::system_clock::now() - std::chrono::hours(720)).substr(0, 10) +
                           defaulted.substr(10));
  ASSERT_EQ(defaulted.size(), 19u);
  EXPECT_EQ(defaulted[2], '/');
  EXPECT_EQ(defaulted[10], ' ');
}

}  // namespace
}  // namespace managers
