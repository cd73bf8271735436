// Tests of the virtual-server manager's changes against a fake API on 127.0.0.1: the pass-through
// calls, disk choice of a capture, upgrade prices and order, and the per-step edit.
#include <gtest/gtest.h>

#include <functional>

#include "fake_api.hpp"
#include "plugins/dravine/managers/virtualserver.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::FakeAPI;
using testing::kApiError;

const std::string vg = "Virtual_Guest";

TEST(VirtualServerChanges, PassThroughCalls) {
  FakeAPI api;
  auto manager = NewVirtualServerManager(api.Rest());
  struct Case {
    std::string name;
    std::function<errs::Result<>()> call;
    std::string verb, method;
    json parameters;  // null: no body
  };
  const Case cases[] = {
      {"cancel", [&] { return manager->CancelInstance(3); }, "DELETE", "deleteObject", nullptr},
      {"pause", [&] { return manager->PauseInstance(3); }, "GET", "pause", nullptr},
      {"resume", [&] { return manager->ResumeInstance(3); }, "GET", "resume", nullptr},
      {"power on", [&] { return manager->PowerOnInstance(3); }, "GET", "powerOn", nullptr},
      {"power off soft", [&] { return manager->PowerOffInstance(3, true, false); }, "GET", "powerOffSoft", nullptr},
      {"power off both", [&] { return manager->PowerOffInstance(3, true, true); }, "GET", "powerOff", nullptr},
      {"power off", [&] { return manager->PowerOffInstance(3, false, false); }, "GET", "powerOff", nullptr},
      {"reboot", [&] { return manager->RebootInstance(3, false, false); }, "GET", "rebootDefault", nullptr},
      {"reboot soft", [&] { return manager->RebootInstance(3, true, false); }, "GET", "rebootSoft", nullptr},
      {"reboot hard", [&] { return manager->RebootInstance(3, false, true); }, "GET", "rebootHard", nullptr},
      {"reload bare", [&] { return manager->ReloadInstance(3, "", {}, 0); }, "POST", "reloadOperatingSystem",
       json{"FORCE", json::object()}},
      {"reload", [&] { return manager->ReloadInstance(3, "https://p", {5}, 9); }, "POST", "reloadOperatingSystem",
       json{"FORCE", {{"customProvisionScriptUri", "https://p"}, {"sshKeyIds", {5}}, {"imageTemplateId", 9}}}},
      {"rescue", [&] { return manager->RescueInstance(3); }, "GET", "executeRescueLayer", nullptr},
      {"user data", [&] { return manager->SetUserMetadata(3, {"a", "b"}); }, "POST", "setUserMetadata",
       json::array({json::array({"a", "b"})})},
      {"tags", [&] { return manager->SetTags(3, "x,y"); }, "POST", "setTags", json{"x,y"}},
      {"public speed", [&] { return manager->SetNetworkPortSpeed(3, true, 100); }, "POST",
       "setPublicNetworkInterfaceSpeed", json{100}},
      {"private speed", [&] { return manager->SetNetworkPortSpeed(3, false, 10); }, "POST",
       "setPrivateNetworkInterfaceSpeed", json{10}},
  };
  for (const auto& c : cases) {
    const std::string path = FakeAPI::Path(vg, c.method, 3);
    api.Server.Route(c.verb, path, Reply{200, {}, "true"});
    auto done = c.call();
    ASSERT_TRUE(done.has_value()) << c.name << ": " << done.error().Text();
    const auto sent = api.Last();
    EXPECT_EQ(sent.Verb, c.verb) << c.name;
    EXPECT_EQ(sent.Path, path) << c.name;
    EXPECT_EQ(sent.Mask, "") << c.name;
    EXPECT_EQ(sent.Parameters, c.parameters) << c.name << ": " << sent.Parameters.dump();
  }
  api.Server.Route("GET", FakeAPI::Path(vg, "pause", 3), Reply{500, {}, kApiError});
  auto failed = manager->PauseInstance(3);
  ASSERT_FALSE(failed.has_value());
  EXPECT_NE(failed.error().Text().find("Dravine_Exception_Public"), std::string::npos);
  const std::size_t before = api.Count();
  auto both = manager->RebootInstance(3, true, true);
  ASSERT_FALSE(both.has_value());
  EXPECT_EQ(both.error().Text(), "Can not specify both --hard and --soft");
  EXPECT_EQ(api.Count(), before);
}

TEST(VirtualServerChanges, CaptureTakesTheChosenDisks) {
  FakeAPI api;
  auto manager = NewVirtualServerManager(api.Rest());
  const json devices = {
      {{"id", 1}, {"device", "0"}, {"diskImage", {{"id", 11}}}},
      {{"id", 2}, {"device", "0"}, {"diskImage", {{"id", 12}, {"metadataFlag", true}}}},
      {{"id", 3}, {"device", "0"}, {"diskImage", {{"id", 13}, {"type", {{"keyName", "SWAP"}}}}}},
      {{"id", 4}, {"device", "0"}, {"mountType", "CD"}},
      {{"id", 5}, {"device", "2"}, {"diskImage", {{"id", 15}, {"metadataFlag", false}}}},
      {{"id", 6}},
  };
  api.Server.Route("GET", FakeAPI::Path(vg, "getObject", 3), Reply{200, {}, json{{"id", 3}, {"blockDevices", devices}}.dump()});
  api.Server.Route("POST", FakeAPI::Path(vg, "createArchiveTransaction", 3), Reply{200, {}, R"({"id":900})"});
  for (bool all : {false, true}) {
    auto transaction = manager->CaptureImage(3, "img", "a note", all);
    ASSERT_TRUE(transaction.has_value()) << transaction.error().Text();
    EXPECT_EQ(transaction->id, 900);
    json kept = all ? json{devices[0], devices[4], devices[5]} : json{devices[0]};
    EXPECT_EQ(api.Last().Parameters, (json{"img", kept, "a note"})) << api.Last().Parameters.dump();
  }
  auto requests = api.Server.Requests();
  EXPECT_EQ(testing::Decode(requests[0]).Mask, std::string("mask[") + kCaptureMask + "]");
}

json upgradeItem(const std::string& description, double capacity, int priceId, const std::string& category,
                 std::optional<int> group = {}) {
  json price{{"id", priceId}, {"categories", {{{"categoryCode", category}}}}};
  if (group) price["locationGroupId"] = *group;
  return {{"description", description}, {"capacity", capacity}, {"prices", {price}}};
}

TEST(VirtualServerChanges, UpgradePricesAndOrder) {
  FakeAPI api;
  auto manager = NewVirtualServerManager(api.Rest());
  api.Server.Route("GET", FakeAPI::Path("Product_Package", "getAllObjects"), Reply{200, {}, R"([{"id":46},{"id":47}])"});
  const json items = {upgradeItem("4 x 2.0 GHz Cores", 4, 10, "guest_core", 3), upgradeItem("4 x 2.0 GHz Cores", 4, 11, "guest_core"),
                      upgradeItem("Private 4 x 2.0 GHz Cores", 4, 12, "guest_core"), upgradeItem("2 GB", 2, 20, "ram"),
                      upgradeItem("100 Mbps Private Network Uplink", 100, 30, "port_speed"),
                      upgradeItem("100 Mbps Public & Private Network Uplinks", 100, 31, "port_speed")};
  api.Server.Route("GET", FakeAPI::Path("Product_Package", "getItems", 46), Reply{200, {}, items.dump()});
  api.Server.Route("POST", FakeAPI::Path("Product_Order", "placeOrder"), Reply{200, {}, R"({"orderId":5})"});

  auto receipt = manager->UpgradeInstance(3, 4, 2048, 100, false);
  ASSERT_TRUE(receipt.has_value()) << receipt.error().Text();
  EXPECT_EQ(receipt->orderId, 5);
  auto requests = api.Server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  const auto packages = testing::Decode(requests[0]);
  EXPECT_EQ(packages.Mask, std::string("mask[") + kUpgradePackageMask + "]");
  EXPECT_EQ(packages.Filter, (json{{"type", {{"keyName", {{"operation", "VIRTUAL_SERVER_INSTANCE"}}}}}}));
  EXPECT_EQ(testing::Decode(requests[1]).Mask, std::string("mask[") + kUpgradeItemMask + "]");
  json order = api.Last().Parameters;
  ASSERT_TRUE(order.is_array() && order.size() == 2) << order.dump();
  EXPECT_EQ(order[1], false);
  const std::string window = order[0]["properties"][0]["value"];
  EXPECT_EQ(window.size(), 20u) << window;
  EXPECT_TRUE(window.ends_with("Z")) << window;
  order[0]["properties"][0].erase("value");
  EXPECT_EQ(order[0], (json{{"complexType", "Dravine_Container_Product_Order_Virtual_Guest_Upgrade"},
                            {"packageId", 46},
                            {"prices", {{{"id", 11}}, {{"id", 20}}, {{"id", 31}}}},
                            {"properties", {{{"name", "MAINTENANCE_WINDOW"}}}},
                            {"virtualGuests", {{{"id", 3}}}}}))
      << order[0].dump();

  struct Case {
    std::int64_t cpu, memory, network;
    bool privateCPU;
    std::string error;
  };
  for (const Case& c : {Case{4, 0, 0, true, ""}, Case{0, 1000, 0, false, "Unable to find ram option with value 0."},
                        Case{8, 1000, 0, false, "Unable to find guest_core option with value 8."},
                        Case{0, 0, 0, false, "Unable to find price for upgrade."}}) {
    const std::size_t before = api.Count();
    auto upgraded = manager->UpgradeInstance(3, c.cpu, c.memory, c.network, c.privateCPU);
    if (c.error.empty()) {
      ASSERT_TRUE(upgraded.has_value()) << upgraded.error().Text();
      EXPECT_EQ(api.Last().Parameters[0]["prices"], (json{{{"id", 12}}}));
    } else {
      ASSERT_FALSE(upgraded.has_value());
      EXPECT_EQ(upgraded.error().Text(), c.error);
      EXPECT_EQ(api.Count(), before + 2);  // package and items read, no order
    }
  }
  api.Server.Route("GET", FakeAPI::Path("Product_Package", "getAllObjects"), Reply{200, {}, "[]"});
  auto none = manager->UpgradeInstance(3, 4, 0, 0, false);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().Text(), "No package found for type: VIRTUAL_SERVER_INSTANCE.");
}

TEST(VirtualServerChanges, EditReportsEachStep) {
  FakeAPI api;
  auto manager = NewVirtualServerManager(api.Rest());
  api.Server.Route("GET", FakeAPI::Path(vg, "getObject", 3), Reply{200, {}, R"({"id":3,"hostname":"old","domain":"o.org"})"});
  api.Server.Route("PUT", FakeAPI::Path(vg, "editObject", 3), Reply{200, {}, "true"});
  api.Server.Route("POST", FakeAPI::Path(vg, "setTags", 3), Reply{500, {}, kApiError});
  api.Server.Route("POST", FakeAPI::Path(vg, "setPrivateNetworkInterfaceSpeed", 3), Reply{200, {}, "true"});

  auto [flags, messages] = manager->EditInstance(3, "", "n.org", "", "t", 0, 10);
  EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "The domain of virtual server instance: 3 was updated.");
  EXPECT_TRUE(messages[1].starts_with("Failed to update the tags of virtual server instance: 3.\n")) << messages[1];
  EXPECT_NE(messages[1].find("Nope."), std::string::npos);
  EXPECT_EQ(messages[2], "The private network speed of virtual server instance: 3 was updated.");
  auto requests = api.Server.Requests();
  EXPECT_EQ(testing::Decode(requests[0]).Mask, std::string("mask[") + kInstanceDefaultMask + "]");
  EXPECT_EQ(testing::Decode(requests[1]).Parameters, (json{{{"id", 3}, {"hostname", "old"}, {"domain", "n.org"}}}));

  api.Server.Route("PUT", FakeAPI::Path(vg, "editObject", 3), Reply{500, {}, kApiError});
  auto [flags2, messages2] = manager->EditInstance(3, "h", "d", "", "", 0, 0);
  EXPECT_EQ(flags2, std::vector<bool>{false});
  ASSERT_EQ(messages2.size(), 1u);
  EXPECT_TRUE(messages2[0].starts_with("Failed to update the hostname/domain of virtual server instance: 3.\n"));

  api.Server.Route("GET", FakeAPI::Path(vg, "getObject", 3), Reply{404, {}, kApiError});
  const std::size_t before = api.Count();
  auto [flags3, messages3] = manager->EditInstance(3, "h", "", "data", "", 100, 0);
  EXPECT_EQ(flags3, std::vector<bool>{false});
  ASSERT_EQ(messages3.size(), 1u);
  EXPECT_NE(messages3[0].find("Nope."), std::string::npos);
  EXPECT_EQ(api.Count(), before + 1);  // nothing else attempted

  auto [none, noMessages] = manager->EditInstance(3, "", "", "", "", 0, 0);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(noMessages.empty());
}

}  // namespace
}  // namespace managers
