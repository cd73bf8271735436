// Tests of the bare-metal manager against a fake API on 127.0.0.1: what each operation sends, the
// reboot choice, the reload configuration, the per-step edit outcome and cancellation.
#include "plugins/dravine/managers/hardware.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "fake_api.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::FakeAPI;
using testing::kApiError;


TEST(HardwareServerManager, WhatEachCallSends) {
  FakeAPI api;
  auto manager = NewHardwareServerManager(api.Rest());
  struct Case {
    std::string name;
    std::function<errs::Result<>()> call;
    std::string verb, path, mask;
    json filter;      // null: none sent
    json parameters;  // null: no body
  };
  auto ok = [](auto result) -> errs::Result<> {
    if (!result) return std::unexpected(result.error());
    return {};
  };
  HardwareQuery none;
  none.Cores = -1;  // not above 0: no clause
  HardwareQuery some;
  some.Tags = {"a"};
  some.Cores = 8;
  some.Memory = 64;
  some.Hostname = "db*";
  some.Domain = "x.org";
  some.Datacenter = "dal13";
  some.PortSpeed = 1000;
  some.PublicIP = "1.2.3.4";
  some.PrivateIP = "10.0.0.1";
  some.Owner = "db*";  // compared as given
  some.OrderId = -1;
  some.Mask = "id";
  const std::string h = "Hardware_Server";
  const Case cases[] = {
      {"list, nothing given", [&] { return manager->ListHardware(none, [](ListedHardware&) {}); }, "GET",
       FakeAPI::Path("Account", "getHardware"), std::string("mask[") + kHardwareListMask + "]", json::object(), nullptr},
      {"list", [&] { return manager->ListHardware(some, [](ListedHardware&) {}); }, "GET", FakeAPI::Path("Account", "getHardware"), "id",
       json{{"hardware",
             {{"tagReferences", {{"tag", {{"name", {{"operation", "in"}, {"options", {{{"name", "data"}, {"value", {"a"}}}}}}}}}}},
              {"processorPhysicalCoreAmount", {{"operation", 8}}},
              {"memoryCapacity", {{"operation", 64}}},
              {"hostname", {{"operation", "^= db"}}},
              {"domain", {{"operation", "x.org"}}},
              {"datacenter", {{"name", {{"operation", "dal13"}}}}},
              {"networkComponents", {{"maxSpeed", {{"operation", 1000}}}}},
              {"primaryIpAddress", {{"operation", "1.2.3.4"}}},
              {"primaryBackendIpAddress", {{"operation", "10.0.0.1"}}},
              {"billingItem",
               {{"orderItem", {{"order", {{"userRecord", {{"username", {{"operation", "db*"}}}}}, {"id", {{"operation", -1}}}}}}}}}}}},
       nullptr},
      {"get, default mask", [&] { return ok(manager->GetHardware(4, "")); }, "GET", FakeAPI::Path(h, "getObject", 4),
       std::string("mask[") + kHardwareDetailMask + "]", nullptr, nullptr},
      {"power cycle", [&] { return manager->PowerCycle(4); }, "GET", FakeAPI::Path(h, "powerCycle", 4), "", nullptr, nullptr},
      {"power off", [&] { return manager->PowerOff(4); }, "GET", FakeAPI::Path(h, "powerOff", 4), "", nullptr, nullptr},
      {"power on", [&] { return manager->PowerOn(4); }, "GET", FakeAPI::Path(h, "powerOn", 4), "", nullptr, nullptr},
      {"reboot soft", [&] { return manager->Reboot(4, true, false); }, "GET", FakeAPI::Path(h, "rebootSoft", 4), "",
       nullptr, nullptr},
      {"reboot hard", [&] { return manager->Reboot(4, false, true); }, "GET", FakeAPI::Path(h, "rebootHard", 4), "",
       nullptr, nullptr},
      {"reboot", [&] { return manager->Reboot(4, false, false); }, "GET", FakeAPI::Path(h, "rebootDefault", 4), "",
       nullptr, nullptr},
      {"rescue", [&] { return manager->Rescure(4); }, "POST", FakeAPI::Path(h, "bootToRescueLayer", 4), "", nullptr,
       json{nullptr}},
      {"firmware", [&] { return manager->UpdateFirmware(4, true, false, true, false); }, "POST",
       FakeAPI::Path(h, "createFirmwareUpdateTransaction", 4), "", nullptr, json{1, 0, 1, 0}},
      {"reload, bare", [&] { return manager->Reload(4, "", {}, false, true); }, "POST",
       FakeAPI::Path(h, "reloadOperatingSystem", 4), "", nullptr,
       json{"FORCE", {{"upgradeBios", 0}, {"upgradeHardDriveFirmware", 1}}}},
      {"reload", [&] { return manager->Reload(4, "https://s", {7, 8}, true, false); }, "POST",
       FakeAPI::Path(h, "reloadOperatingSystem", 4), "", nullptr,
       json{"FORCE",
            {{"customProvisionScriptUri", "https://s"}, {"sshKeyIds", {7, 8}}, {"upgradeBios", 1},
             {"upgradeHardDriveFirmware", 0}}}},
  };
  for (const auto& c : cases) {
    const bool list = c.path.find("getHardware") != std::string::npos;
    const bool record = c.path.find("/4.json") != std::string::npos;
    api.Server.Route(c.verb, c.path, Reply{200, {}, list ? "[]" : record ? "{}" : "true"});
    auto done = c.call();
    ASSERT_TRUE(done.has_value()) << c.name << ": " << done.error().Text();
    const auto sent = api.Last();
    EXPECT_EQ(sent.Verb, c.verb) << c.name;
    EXPECT_EQ(sent.Path, c.path) << c.name;
    EXPECT_EQ(sent.Mask, c.mask) << c.name;
    EXPECT_EQ(sent.Filter, c.filter) << c.name << ": " << sent.Filter.dump();
    EXPECT_EQ(sent.Parameters, c.parameters) << c.name << ": " << sent.Parameters.dump();
    EXPECT_EQ(sent.ResultLimit, "") << c.name;
  }

  // API errors pass unchanged; both reboot flags are refused unsent.
  api.Server.Route("GET", FakeAPI::Path(h, "powerOn", 4), Reply{500, {}, kApiError});
  auto failed = manager->PowerOn(4);
  ASSERT_FALSE(failed.has_value());
  EXPECT_NE(failed.error().Text().find("Dravine_Exception_Public"), std::string::npos);
  const std::size_t before = api.Count();
  auto both = manager->Reboot(4, true, true);
  ASSERT_FALSE(both.has_value());
  EXPECT_EQ(both.error().Text(), "Can not specify both --hard and --soft");
  EXPECT_EQ(api.Count(), before);
}

TEST(HardwareServerManager, ListingKeepsTheHardwareRecords) {
  FakeAPI api;
  api.Server.Route("GET", FakeAPI::Path("Account", "getHardware"),
                   Reply{200, {}, R"([{"id":2,"hostname":"b"},{"id":1,"hostname":"a","memoryCapacity":64}])"});
  std::vector<ListedHardware> listed;
  auto read = NewHardwareServerManager(api.Rest())->ListHardware({}, [&](ListedHardware& s) { listed.push_back(s); });
  ASSERT_TRUE(read.has_value()) << read.error().Text();
  const auto* servers = &listed;
  ASSERT_EQ(servers->size(), 2u);
  EXPECT_EQ((*servers)[0].id, 2);
  EXPECT_EQ((*servers)[1].hostname, "a");
  EXPECT_EQ((*servers)[1].memoryCapacity, 64);
}

TEST(HardwareServerManager, EditReportsEachStep) {
  FakeAPI api;
  auto manager = NewHardwareServerManager(api.Rest());
  const std::string h = "Hardware_Server";
  for (const char* method : {"setUserMetadata", "setTags", "setPublicNetworkInterfaceSpeed", "setPrivateNetworkInterfaceSpeed"}) {
    api.Server.Route("POST", FakeAPI::Path(h, method, 4), Reply{200, {}, std::string(method) == "setUserMetadata" ? "[]" : "true"});
  }
  api.Server.Route("PUT", FakeAPI::Path(h, "editObject", 4), Reply{200, {}, "true"});

  auto [flags, messages] = manager->Edit(4, "", "web", "", "a note", "", 100, 0);
  EXPECT_EQ(flags, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(messages, (std::vector<std::string>{"The hostname of hardware server: 4 was updated.",
                                                "The note of hardware server: 4 was updated.",
                                                "The public network speed of hardware server: 4 was updated."}));
  auto requests = api.Server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(testing::Decode(requests[0]).Parameters, (json{{{"hostname", "web"}, {"notes", "a note"}}}));
  EXPECT_EQ(testing::Decode(requests[1]).Parameters, json{100});

  api.Server.Route("PUT", FakeAPI::Path(h, "editObject", 4), Reply{500, {}, kApiError});
  auto [flags2, messages2] = manager->Edit(4, "data", "web", "x.org", "", "t1,t2", 0, 10);
  EXPECT_EQ(flags2, (std::vector<bool>{true, true, false, true}));
  ASSERT_EQ(messages2.size(), 4u);
  EXPECT_EQ(messages2[0], "The user data of hardware server: 4 was updated.");
  EXPECT_EQ(messages2[1], "The tags of hardware server: 4 was updated.");
  EXPECT_TRUE(messages2[2].starts_with("Failed to update the hostname/domain of hardware server: 4.\n")) << messages2[2];
  EXPECT_NE(messages2[2].find("Nope."), std::string::npos) << messages2[2];
  EXPECT_EQ(messages2[3], "The private network speed of hardware server: 4 was updated.");
  requests = api.Server.Requests();
  EXPECT_EQ(testing::Decode(requests[2]).Parameters, (json{{"data"}}));
  EXPECT_EQ(testing::Decode(requests[3]).Parameters, json{"t1,t2"});

  const std::size_t before = api.Count();
  auto [none, noMessages] = manager->Edit(4, "", "", "", "", "", 0, 0);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(noMessages.empty());
  EXPECT_EQ(api.Count(), before);
}

TEST(HardwareServerManager, CancellationGoesThroughTheBillingItem) {
  FakeAPI api;
  auto manager = NewHardwareServerManager(api.Rest());
  const std::string get = FakeAPI::Path("Hardware_Server", "getObject", 4);
  api.Server.Route("GET", get, Reply{200, {}, R"({"id":4,"billingItem":{"id":900}})"});
  api.Server.Route("POST", FakeAPI::Path("Billing_Item", "cancelItem", 900), Reply{200, {}, "true"});
  struct Case {
    std::string key;
    bool immediate;
    std::string comment;
    std::string reason;
  };
  for (const Case& c : {Case{"moving", true, "bye", "Moving to competitor"}, Case{"nope", false, "", "No longer needed"},
                        Case{"", false, "x", "No longer needed"}}) {
    auto done = manager->CancelHardware(4, c.key, c.comment, c.immediate);
    ASSERT_TRUE(done.has_value()) << c.key << ": " << done.error().Text();
    auto requests = api.Server.Requests();
    EXPECT_EQ(testing::Decode(requests[requests.size() - 2]).Mask, "mask[id,billingItem.id]");
    EXPECT_EQ(api.Last().Parameters, (json{c.immediate, false, c.reason, c.comment})) << c.key;
  }

  api.Server.Route("GET", get, Reply{200, {}, R"({"id":4})"});
  const std::size_t before = api.Count();
  auto noItem = manager->CancelHardware(4, "cost", "", false);
  ASSERT_FALSE(noItem.has_value());
  EXPECT_EQ(noItem.error().Text(), "No billing item found for hardware 4.");
  EXPECT_EQ(api.Count(), before + 1);

  api.Server.Route("GET", get, Reply{404, {}, kApiError});
  auto unread = manager->CancelHardware(4, "cost", "", false);
  ASSERT_FALSE(unread.has_value());
  EXPECT_TRUE(unread.error().Text().starts_with("Failed to get hardware 4.\n")) << unread.error().Text();
  EXPECT_NE(unread.error().Text().find("Dravine_Exception_Public"), std::string::npos) << unread.error().Text();

  auto reasons = manager->GetCancellationReasons();
  EXPECT_EQ(reasons.size(), 10u);
  EXPECT_EQ(reasons.at("datacenter"), "Migrating to a different Dravine datacenter");
}

}  // namespace
}  // namespace managers
