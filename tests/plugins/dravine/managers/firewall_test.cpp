// Tests of the firewall manager against a fake API on 127.0.0.1: identifiers, the firewall test,
// port speeds and products, orders, cancellation and rule updates.
#include "plugins/dravine/managers/firewall.hpp"

#include <gtest/gtest.h>

#include "fake_api.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::FakeAPI;
using testing::kItems;


TEST(FirewallManager, Identifiers) {
  FakeAPI api;
  auto manager = NewFirewallManager(api.Rest());
  struct Case {
    std::string id, type;
    std::int64_t number;
    std::string error;
  };
  const std::string invalid = ": ID should be of the form xxx:yyy, xxx is the type of the firewall, yyy is the positive integer ID.";
  const Case cases[] = {
      {"vlan:1234", "vlan", 1234, ""},
      {"server:7", "server", 7, ""},
      {"vs:-3", "vs", -3, ""},
      {"vlan", "", 0, "Invalid ID vlan" + invalid},
      {"vs:1:2", "", 0, "Invalid ID vs:1:2" + invalid},
      {"vs:abc", "", 0, "Invalid ID vs:abc" + invalid},
      {"VS:12", "", 0, "Invalid firewall type VS: firewall type should be either vlan, vs or server."},
      {"router:12", "", 0, "Invalid firewall type router: firewall type should be either vlan, vs or server."},
      {":12", "", 0, "Invalid firewall type : firewall type should be either vlan, vs or server."},
  };
  for (const auto& c : cases) {
    auto parsed = manager->ParseFirewallID(c.id);
    if (!c.error.empty()) {
      ASSERT_FALSE(parsed.has_value()) << c.id;
      EXPECT_EQ(parsed.error().Text(), c.error);
      continue;
    }
    ASSERT_TRUE(parsed.has_value()) << c.id;
    EXPECT_EQ(parsed->first, c.type);
    EXPECT_EQ(parsed->second, c.number);
  }
}

TEST(FirewallManager, VlansWithFirewalls) {
  FakeAPI api;
  auto manager = NewFirewallManager(api.Rest());
  api.Server.Route("GET", FakeAPI::Path("Account", "getNetworkVlans"),
                   Reply{200, {}, R"([{"id":1,"dedicatedFirewallFlag":0,"highAvailabilityFirewallFlag":false,
                     "firewallInterfaces":[],"firewallNetworkComponents":[],"firewallGuestNetworkComponents":[]},
                     {"id":2,"firewallGuestNetworkComponents":[{"id":9}]},{"id":3,"dedicatedFirewallFlag":1},
                     {"id":4,"highAvailabilityFirewallFlag":true},{"id":5}])"});
  auto vlans = manager->GetFirewalls();
  ASSERT_TRUE(vlans.has_value()) << vlans.error().Text();
  std::vector<std::int64_t> ids;
  for (const auto& v : *vlans) ids.push_back(v.id.value_or(0));
  EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 3, 4}));
}

TEST(FirewallManager, PortSpeedsProductsAndOrders) {
  FakeAPI api;
  auto manager = NewFirewallManager(api.Rest());
  const std::string frontend = FakeAPI::Path("Hardware_Server", "getFrontendNetworkComponents", 8);
  struct Case {
    std::string components;
    std::int64_t speed;  // 0: the port-speed message
  };
  for (const Case& c : {Case{R"([{"maxSpeed":100},{"networkComponentGroup":{"networkComponents":[{"maxSpeed":1000},{"maxSpeed":1000}]}}])", 2000},
                        Case{R"([{"maxSpeed":1000},{"networkComponentGroup":{"networkComponents":[{"maxSpeed":100},{}]}}])", 1000},
                        Case{"[]", 0}}) {
    api.Server.Route("GET", frontend, Reply{200, {}, c.components});
    auto speed = manager->GetFirewallPortSpeed(8, false);
    if (c.speed == 0) {
      ASSERT_FALSE(speed.has_value());
      EXPECT_EQ(speed.error().Text(), "Unable to find network port speed for this device.");
    } else {
      ASSERT_TRUE(speed.has_value()) << speed.error().Text();
      EXPECT_EQ(*speed, c.speed);
    }
  }
  EXPECT_EQ(api.Last().Mask, "mask[id,maxSpeed,networkComponentGroup.networkComponents]");

  api.Server.Route("GET", FakeAPI::Path("Virtual_Guest", "getObject", 3), Reply{200, {}, R"({"primaryNetworkComponent":{"maxSpeed":100}})"});
  api.Server.Route("GET", kItems, Reply{200, {}, R"([{"prices":[{"id":44},{"id":45}]},{"prices":[{"id":46}]}])"});
  api.Server.Route("POST", FakeAPI::Path("Product_Order", "placeOrder"), Reply{200, {}, R"({"orderId":1})"});
  ASSERT_TRUE(manager->AddStandardFirewall(3, true).has_value());
  auto requests = api.Server.Requests();
  EXPECT_EQ(testing::Decode(requests[requests.size() - 3]).Mask, "primaryNetworkComponent.maxSpeed");
  EXPECT_EQ(testing::Decode(requests[requests.size() - 2]).Filter,
            (json{{"items", {{"description", {{"operation", "100Mbps Hardware Firewall"}}}}}}));
  EXPECT_EQ(api.Last().Parameters,
            (json{{{"complexType", "Dravine_Container_Product_Order_Network_Protection_Firewall"},
                   {"packageId", 0}, {"quantity", 1}, {"prices", {{{"id", 44}}}}, {"virtualGuests", {{{"id", 3}}}}},
                  false}));

  api.Server.Route("GET", frontend, Reply{200, {}, R"([{"maxSpeed":1000}])"});
  ASSERT_TRUE(manager->AddStandardFirewall(8, false).has_value());
  EXPECT_EQ(api.Last().Parameters[0]["hardware"], (json{{{"id", 8}}}));

  ASSERT_TRUE(manager->AddVlanFirewall(12, true).has_value());
  requests = api.Server.Requests();
  EXPECT_EQ(testing::Decode(requests[requests.size() - 2]).Filter,
            (json{{"items", {{"description", {{"operation", "Hardware Firewall (High Availability)"}}}}}}));
  EXPECT_EQ(api.Last().Parameters,
            (json{{{"complexType", "Dravine_Container_Product_Order_Network_Protection_Firewall_Dedicated"},
                   {"packageId", 0}, {"quantity", 1}, {"vlanId", 12}, {"prices", {{{"id", 44}}}}},
                  false}));

  const std::size_t before = api.Count();
  api.Server.Route("GET", kItems, Reply{200, {}, "[]"});
  auto none = manager->AddVlanFirewall(12, false);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().Text(), "Failed to find product package for this firewall.");
  api.Server.Route("GET", kItems, Reply{200, {}, R"([{"prices":[]}])"});
  auto unpriced = manager->AddVlanFirewall(12, false);
  ASSERT_FALSE(unpriced.has_value());
  EXPECT_EQ(unpriced.error().Text(), "The firewall product has no price.");
  EXPECT_EQ(api.Count() - before, 2u);  // nothing ordered
}

TEST(FirewallManager, Cancellation) {
  FakeAPI api;
  auto manager = NewFirewallManager(api.Rest());
  api.Server.Route("GET", FakeAPI::Path("Network_Vlan_Firewall", "getObject", 5), Reply{200, {}, R"({"id":5,"billingItem":{"id":50}})"});
  api.Server.Route("GET", FakeAPI::Path("Network_Component_Firewall", "getObject", 6), Reply{200, {}, R"({"id":6})"});
  api.Server.Route("GET", FakeAPI::Path("Billing_Item", "cancelService", 50), Reply{200, {}, "true"});
  ASSERT_TRUE(manager->CancelFirewall(5, true).has_value());
  EXPECT_EQ(api.Last().Path, FakeAPI::Path("Billing_Item", "cancelService", 50));
  auto none = manager->CancelFirewall(6, false);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().Text(), "Failed to find billing item for firewall: 6.");
  EXPECT_EQ(api.Last().Mask, "mask[id,billingItem.id]");
}

TEST(FirewallManager, RuleUpdates) {
  FakeAPI api;
  auto manager = NewFirewallManager(api.Rest());
  api.Server.Route("POST", FakeAPI::Path("Network_Firewall_Update_Request", "createObject"), Reply{200, {}, R"({"id":77})"});
  datatypes::Network_Component_Firewall_Rule rule;
  rule.id = 9;
  rule.status = "allow";
  rule.orderValue = 3;
  rule.action = "permit";
  rule.sourceIpCidr = 0;
  datatypes::Network_Component_Firewall_Rule second;
  second.orderValue = 1;
  auto created = manager->EditStandardFirewallRules(6, {rule, second});
  ASSERT_TRUE(created.has_value()) << created.error().Text();
  EXPECT_EQ(created->id, 77);
  EXPECT_EQ(api.Last().Parameters,
            (json{{{"networkComponentFirewallId", 6},
                   {"rules", {{{"action", "permit"}, {"orderValue", 3}, {"sourceIpCidr", 0}}, {{"orderValue", 1}}}}}}));

  const std::string get = FakeAPI::Path("Network_Vlan_Firewall", "getObject", 5);
  api.Server.Route("GET", get, Reply{200, {}, R"({"networkVlan":{"firewallInterfaces":[
      {"name":"inside","firewallContextAccessControlLists":[{"id":5,"direction":"in"}]},
      {"name":"outside","firewallContextAccessControlLists":[{"id":6,"direction":"out"},{"id":7,"direction":"in"}]}]}})"});
  datatypes::Network_Vlan_Firewall_Rule vlanRule;
  vlanRule.notes = "n";
  ASSERT_TRUE(manager->EditDedicatedFirewallRules(5, {vlanRule}).has_value());
  EXPECT_EQ(api.Last().Parameters, (json{{{"firewallContextAccessControlListId", 7}, {"rules", {{{"notes", "n"}}}}}}));
  auto requests = api.Server.Requests();
  EXPECT_EQ(testing::Decode(requests[requests.size() - 2]).Mask,
            "networkVlan.firewallInterfaces.firewallContextAccessControlLists");

  // Only the inside interface (or nothing usable): no update of list 0 is sent.
  for (const char* reply : {R"({"networkVlan":{"firewallInterfaces":[{"name":"inside","firewallContextAccessControlLists":[{"id":5}]}]}})",
                            R"({})", R"({"networkVlan":{"firewallInterfaces":[{"firewallContextAccessControlLists":[{"direction":"in"}]}]}})"}) {
    api.Server.Route("GET", get, Reply{200, {}, reply});
    const std::size_t before = api.Count();
    auto refused = manager->EditDedicatedFirewallRules(5, {vlanRule});
    ASSERT_FALSE(refused.has_value()) << reply;
    EXPECT_EQ(refused.error().Text(), "No access control list of firewall 5 can take the rules.");
    EXPECT_EQ(api.Count() - before, 1u);
  }
  EXPECT_TRUE(VlanRulesToUpdateRequestRules({}).empty());
}

}  // namespace
}  // namespace managers
