// Tests of the network manager against a fake API on 127.0.0.1: one table of its calls, VLAN and
// subnet orders with their price choice, cancellation, and router listings from several threads.
#include "plugins/dravine/managers/network.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "fake_api.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::ExpectCallsSent;
using testing::FakeAPI;
using testing::kItems;

// The three paths built without an object id are shared here because the tests use them both to
// register fake replies and to check which path a request took.
const std::string kDatacenters = FakeAPI::Path("Location_Datacenter", "getDatacenters");
const std::string kPlace = FakeAPI::Path("Product_Order", "placeOrder");
const std::string kVerify = FakeAPI::Path("Product_Order", "verifyOrder");

// Leaves the other optional fields unset, so two rules differ by id alone and a test can tell
// which one came back.
datatypes::Network_SecurityGroup_Rule ruleWithId(std::int64_t id) {
  datatypes::Network_SecurityGroup_Rule rule;
  rule.id = id;
  return rule;
}

// Runs each row's call and hands the table to ExpectCallsSent to compare with what reached the
// fake API. Only success is taken from the calls here; the values they return are checked in the
// tests below.
TEST(NetworkManager, WhatEachCallSends) {
  FakeAPI api;
  auto manager = NewNetworkManager(api.Rest());
  const std::string sg = "Network_SecurityGroup", acct = "Account";
  const std::string subnetsMask =
      "mask[id,datacenter.name,hardware.id,ipAddresses.id,networkIdentifier,networkVlan[id,networkSpace],subnetType,"
      "virtualGuests.id]";
  const std::string vlansMask =
      "mask[id,vlanNumber,name,firewallInterfaces,primaryRouter[id,fullyQualifiedDomainName,datacenter.name,hostname],"
      "hardwareCount,networkSpace,subnetCount,virtualGuestCount,totalPrimaryIpAddressCount]";
  const std::string globalMask =
      "mask[id,ipAddress,destinationIpAddress[ipAddress,virtualGuest.fullyQualifiedDomainName,"
      "hardware.fullyQualifiedDomainName]]";
  // The filter sent when ListSubnets gets no subnet type: global addresses are excluded rather
  // than the field being left out. A type that is given replaces it, as the row with GLOBAL_IP
  // shows.
  const json notGlobal = {{"operation", "!= GLOBAL_IP"}};
  struct Case {
    std::string name;
    // Reduces every call to whether it succeeded, so calls with different result types fit in one
    // table. The lambdas hold references to the manager, which must outlive the table.
    std::function<bool()> call;
    std::string verb, path, mask;
    // A nullptr here becomes JSON null, which is not equal to an empty object. The row that edits
    // a group with nothing given therefore expects one parameter, {}, and not the absence of
    // parameters.
    json filter, parameters;
    // Must stay the last member, since rows that are content with an empty object leave it out.
    // Calls that read a list or a boolean give [] or true instead, so that the answer can be
    // decoded.
    std::string reply = "{}";
  };
  // The outer braces of a parameters value are the argument list: json{{40, 41}} is [[40,41]], one
  // argument that is itself a list. Attaching or removing a single id goes through the same list
  // form, as [[40]]. Empty input is not treated alike: EditVlan and CreateSecurityGroup send an
  // empty name or description, EditSecurityGroup drops it, and a new rule keeps an empty direction
  // while an edited rule omits it.
  const Case cases[] = {
      {"edit vlan, empty name", [&] { return manager->EditVlan(7, "").has_value(); }, "PUT",
       FakeAPI::Path("Network_Vlan", "editObject", 7), "", nullptr, json{{{"name", ""}}}, "true"},
      {"assign", [&] { return manager->AssignGlobalIP(3, "10.1.2.3").has_value(); }, "POST",
       FakeAPI::Path("Network_Subnet_IpAddress_Global", "route", 3), "", nullptr, json{"10.1.2.3"}},
      {"unassign", [&] { return manager->UnassignGlobalIP(3).has_value(); }, "GET",
       FakeAPI::Path("Network_Subnet_IpAddress_Global", "unroute", 3), "", nullptr, nullptr},
      {"subnet, default mask", [&] { return manager->GetSubnet(5, "").has_value(); }, "GET",
       FakeAPI::Path("Network_Subnet", "getObject", 5), std::string("mask[") + kSubnetDefaultMask + "]", nullptr, nullptr},
      {"subnet, own mask", [&] { return manager->GetSubnet(5, "id,cidr").has_value(); }, "GET",
       FakeAPI::Path("Network_Subnet", "getObject", 5), "mask[id,cidr]", nullptr, nullptr},
      {"vlan, default mask", [&] { return manager->GetVlan(7, "").has_value(); }, "GET",
       FakeAPI::Path("Network_Vlan", "getObject", 7), std::string("mask[") + kVlanDefaultMask + "]", nullptr, nullptr},
      {"vlan, own mask", [&] { return manager->GetVlan(7, "id").has_value(); }, "GET",
       FakeAPI::Path("Network_Vlan", "getObject", 7), "id", nullptr, nullptr},
      {"ip lookup", [&] { return manager->IPLookup("10.0.0.9").has_value(); }, "POST",
       FakeAPI::Path("Network_Subnet_IpAddress", "getByIpAddress"),
       "mask[hardware,virtualGuest,subnet[id,networkIdentifier,cidr,netmask,gateway,subnetType]]", nullptr,
       json{"10.0.0.9"}},
      {"subnets, nothing given", [&] { return manager->ListSubnets("", "", 0, "", "", 0, [](ListedAccountSubnet&) {}).has_value(); }, "GET",
       FakeAPI::Path(acct, "getSubnets"), subnetsMask, json{{"subnets", {{"subnetType", notGlobal}}}}, nullptr, "[]"},
      {"subnets, everything given",
       [&] {
         // With all arguments given, each one lands at its own nested filter path, the order id
         // under billingItem.orderItem.order.id. Version 4 and order 99 stay numbers, but the VLAN
         // row below expects 1234 as the string "1234"; JSON equality tells the two apart, so a
         // change of type fails the row.
         return manager->ListSubnets("10.0.0.0", "dal13", 4, "GLOBAL_IP", "PUBLIC", 99, [](ListedAccountSubnet&) {})
             .has_value();
       },
       "GET",
       FakeAPI::Path(acct, "getSubnets"), subnetsMask,
       json{{"subnets",
             {{"networkIdentifier", {{"operation", "10.0.0.0"}}},
              {"datacenter", {{"name", {{"operation", "dal13"}}}}},
              {"version", {{"operation", 4}}},
              {"subnetType", {{"operation", "GLOBAL_IP"}}},
              {"networkVlan", {{"networkSpace", {{"operation", "PUBLIC"}}}}},
              {"billingItem", {{"orderItem", {{"order", {{"id", {{"operation", 99}}}}}}}}}}}},
       nullptr, "[]"},
      {"vlans, nothing given", [&] { return manager->ListVlans("", 0, "", 0).has_value(); }, "GET",
       FakeAPI::Path(acct, "getNetworkVlans"), vlansMask, nullptr, nullptr, "[]"},
      {"vlans, everything given", [&] { return manager->ListVlans("dal13", 1234, "front", 99).has_value(); }, "GET",
       FakeAPI::Path(acct, "getNetworkVlans"), vlansMask,
       json{{"networkVlans",
             {{"primaryRouter", {{"datacenter", {{"name", {{"operation", "dal13"}}}}}}},
              {"vlanNumber", {{"operation", "1234"}}},
              {"name", {{"operation", "front"}}},
              {"billingItem", {{"orderItem", {{"order", {{"id", {{"operation", 99}}}}}}}}}}}},
       nullptr, "[]"},
      {"global ips", [&] { return manager->ListGlobalIPs(0, 0).has_value(); }, "GET",
       FakeAPI::Path(acct, "getGlobalIpRecords"), globalMask, nullptr, nullptr, "[]"},
      {"global ipv4 of an order", [&] { return manager->ListGlobalIPs(4, 8).has_value(); }, "GET",
       FakeAPI::Path(acct, "getGlobalIpv4Records"), globalMask,
       json{{"globalIpv4Records", {{"billingItem", {{"orderItem", {{"order", {{"id", {{"operation", 8}}}}}}}}}}}},
       nullptr, "[]"},
      {"global ipv6 of an order", [&] { return manager->ListGlobalIPs(6, 8).has_value(); }, "GET",
       FakeAPI::Path(acct, "getGlobalIpv6Records"), globalMask,
       json{{"globalIpv6Records", {{"billingItem", {{"orderItem", {{"order", {{"id", {{"operation", 8}}}}}}}}}}}},
       nullptr, "[]"},
      {"groups", [&] { return manager->ListSecurityGroups().has_value(); }, "GET", FakeAPI::Path(sg, "getAllObjects"),
       "", nullptr, nullptr, "[]"},
      {"create group, empty description", [&] { return manager->CreateSecurityGroup("web", "").has_value(); }, "POST",
       FakeAPI::Path(sg, "createObject"), "", nullptr, json{{{"name", "web"}, {"description", ""}}}},
      {"group, default mask", [&] { return manager->GetSecurityGroup(2, "").has_value(); }, "GET",
       FakeAPI::Path(sg, "getObject", 2), std::string("mask[") + kSecurityGroupDefaultMask + "]", nullptr, nullptr},
      {"group, own mask", [&] { return manager->GetSecurityGroup(2, "id,name").has_value(); }, "GET",
       FakeAPI::Path(sg, "getObject", 2), "mask[id,name]", nullptr, nullptr},
      {"delete group", [&] { return manager->DeleteSecurityGroup(2).has_value(); }, "DELETE",
       FakeAPI::Path(sg, "deleteObject", 2), "", nullptr, nullptr, "true"},
      {"edit group, nothing", [&] { return manager->EditSecurityGroup(2, "", "").has_value(); }, "PUT",
       FakeAPI::Path(sg, "editObject", 2), "", nullptr, json{json::object()}, "true"},
      {"edit group, description", [&] { return manager->EditSecurityGroup(2, "", "d").has_value(); }, "PUT",
       FakeAPI::Path(sg, "editObject", 2), "", nullptr, json{{{"description", "d"}}}, "true"},
      {"attach one", [&] { return manager->AttachSecurityGroupComponent(2, 40).has_value(); }, "POST",
       FakeAPI::Path(sg, "attachNetworkComponents", 2), "", nullptr, json{{40}}},
      {"attach", [&] { return manager->AttachSecurityGroupComponents(2, std::vector<std::int64_t>{40, 41}).has_value(); },
       "POST", FakeAPI::Path(sg, "attachNetworkComponents", 2), "", nullptr, json{{40, 41}}},
      {"detach one", [&] { return manager->DetachSecurityGroupComponent(2, 40).has_value(); }, "POST",
       FakeAPI::Path(sg, "detachNetworkComponents", 2), "", nullptr, json{{40}}},
      {"add rule, bare", [&] { return manager->AddSecurityGroupRule(2, "", 0, "", "", 0, 0, "").has_value(); }, "POST",
       FakeAPI::Path(sg, "addRules", 2), "", nullptr, json{{{{"direction", ""}}}}},
      {"add rule, full",
       [&] { return manager->AddSecurityGroupRule(2, "10.0.0.0/8", 3, "ingress", "IPv4", 443, 80, "tcp").has_value(); },
       "POST", FakeAPI::Path(sg, "addRules", 2), "", nullptr,
       json{{{{"direction", "ingress"}, {"ethertype", "IPv4"}, {"portRangeMax", 443}, {"portRangeMin", 80},
              {"protocol", "tcp"}, {"remoteGroupId", 3}, {"remoteIp", "10.0.0.0/8"}}}}},
      {"edit rule, ids only", [&] { return manager->EditSecurityGroupRule(2, 9, "", 0, "", "", 0, 0, "").has_value(); },
       "POST", FakeAPI::Path(sg, "editRules", 2), "", nullptr, json{{{{"id", 9}}}}},
      {"edit rule, some",
       [&] { return manager->EditSecurityGroupRule(2, 9, "", 0, "egress", "", 0, 22, "").has_value(); }, "POST",
       FakeAPI::Path(sg, "editRules", 2), "", nullptr, json{{{{"id", 9}, {"direction", "egress"}, {"portRangeMin", 22}}}}},
      {"rules", [&] { return manager->ListSecurityGroupRules(2).has_value(); }, "GET", FakeAPI::Path(sg, "getRules", 2),
       "", nullptr, nullptr, "[]"},
      {"remove one rule", [&] { return manager->RemoveSecurityGroupRule(2, 9).has_value(); }, "POST",
       FakeAPI::Path(sg, "removeRules", 2), "", nullptr, json{{9}}},
      {"datacenters", [&] { return manager->ListDatacenters().has_value(); }, "GET", kDatacenters, "", nullptr, nullptr,
       "[]"},
      {"routers", [&] { return manager->ListRouters(138124).has_value(); }, "GET",
       FakeAPI::Path("Location_Datacenter", "getHardwareRouters", 138124), "", nullptr, nullptr, "[]"},
  };
  // A fatal assertion inside a helper function returns from the helper alone. The wrapper ends
  // this test as well, so the request count below is not taken after a broken run.
  ASSERT_NO_FATAL_FAILURE(ExpectCallsSent(api, cases, {.noResultLimit = true}));

  // A version other than 0, 4 and 6 lists nothing and calls nothing.
  const std::size_t before = api.Count();
  auto none = manager->ListGlobalIPs(5, 0);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  // The unchanged count shows that the empty list comes from the version check itself and not from
  // an empty answer of the API.
  EXPECT_EQ(api.Count(), before);
}

TEST(NetworkManager, ResultsAndErrorsPassBack) {
  FakeAPI api;
  auto manager = NewNetworkManager(api.Rest());
  // The reply lists id 3 before id 1. The result is a map from id to name, so the order of the
  // reply does not matter.
  api.Server.Route("GET", kDatacenters, Reply{200, {}, R"([{"id":3,"name":"dal13"},{"id":1,"name":"ams01"}])"});
  auto names = manager->ListDatacenters();
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(*names, (std::map<std::int64_t, std::string>{{1, "ams01"}, {3, "dal13"}}));

  // The rules given come back as given, the API's answer unread; the built rule has no id.
  const std::string addRules = FakeAPI::Path("Network_SecurityGroup", "addRules", 2);
  // The answer differs from the input on purpose: one rule with id 77 against two rules with ids 5
  // and 6. A manager that returned the API's rules would fail the size check below.
  api.Server.Route("POST", addRules, Reply{200, {}, R"({"requestId":"1","rules":[{"id":77}]})"});
  auto added = manager->AddSecurityGroupRules(2, std::vector{ruleWithId(5), ruleWithId(6)});
  ASSERT_TRUE(added.has_value()) << added.error().Text() << api.Last().Verb << api.Last().Path;
  // Fatal, because the next line reads the second element.
  ASSERT_EQ(added->size(), 2u);
  EXPECT_EQ((*added)[1].id, 6);
  auto built = manager->AddSecurityGroupRule(2, "", 0, "ingress", "", 0, 0, "udp");
  ASSERT_TRUE(built.has_value());
  // The fake still answers with id 77 here, so an unset id shows that the result is the rule built
  // from the arguments. A caller can't learn the new rule's id from it.
  EXPECT_FALSE(built->id.has_value());
  EXPECT_EQ(built->protocol, "udp");

  // Routing the same verb and path again replaces the earlier answer, so the call that succeeded
  // above now fails.
  api.Server.Route("POST", addRules,
                   Reply{500, {}, R"({"error":"Bad rule","code":"Dravine_Exception_Public"})"});
  auto failed = manager->AddSecurityGroupRule(2, "", 0, "ingress", "", 0, 0, "");
  ASSERT_FALSE(failed.has_value());
  // Looks for the API's message inside the error text, which leaves the wording around it free to
  // change.
  EXPECT_NE(failed.error().Text().find("Bad rule"), std::string::npos) << failed.error().Text();
}

// A successful order takes three requests in this order: the datacenter look-up, the package
// items, the placement. The rows check how a router name overrides the other arguments and which
// price is picked.
TEST(NetworkManager, VlanOrders) {
  FakeAPI api;
  auto manager = NewNetworkManager(api.Rest());
  // The fake returns both datacenters whatever filter it is sent, so the manager has to pick the
  // right one from the reply by name.
  api.Server.Route("GET", kDatacenters, Reply{200, {}, R"([{"id":1441195,"name":"dal13"},{"id":44,"name":"ams01"}])"});
  // Public orders must come out with price 13, the first price without a location group in its
  // item; 14 follows it and 15 belongs to group 7. The private item has just price 21 in group 5,
  // which does not qualify, so a private order finds no price. The key name without a prefix is
  // what an empty type leads to.
  api.Server.Route("GET", kItems, Reply{200, {}, R"([
      {"keyName":"PUBLIC_NETWORK_VLAN","prices":[{"id":11,"locationGroupId":0},{"id":12}]},
      {"keyName":"PRIVATE_NETWORK_VLAN","prices":[{"id":21,"locationGroupId":5}]},
      {"keyName":"PUBLIC_NETWORK_VLAN","prices":[{"id":13},{"id":14}]},
      {"keyName":"PUBLIC_NETWORK_VLAN","prices":[{"id":15,"locationGroupId":7}]},
      {"keyName":"_NETWORK_VLAN","prices":[{"id":31}]}])"});
  api.Server.Route("POST", kPlace, Reply{200, {}, R"({"orderId":5})"});
  struct Case {
    // The arguments of AddVlan, in the order it takes them.
    std::string type, datacenter, router, name;
    std::string location;     // the datacenter looked up
    std::int64_t price;       // 0: the price message
    // The part of the router name before the first dot, which the order carries as hostnameRouter.
    // It is sent as an empty string when no router is given.
    std::string host;
  };
  // A router decides both the place and the type. In the second row bcr02.dal13.extra turns a
  // public order for ams01 into a private one in dal13, with the part after the second dot
  // ignored. In the first row fcr01a makes an order without a type public. The prefix xcr decides
  // nothing, so the empty type stays and the key name becomes _NETWORK_VLAN, price 31. The
  // two-letter host fc checks a name shorter than those prefixes.
  const Case cases[] = {
      {"", "", "fcr01a.dal13", "front", "dal13", 13, "fcr01a"},
      {"public", "ams01", "bcr02.dal13.extra", "", "dal13", 0, "bcr02"},  // private: only a located price
      {"public", "dal13", "", "", "dal13", 13, ""},
      {"", "ams01", "xcr01.ams01", "n", "ams01", 31, "xcr01"},
      {"public", "ams01", "fc.ams01", "", "ams01", 13, "fc"},
  };
  for (const auto& c : cases) {
    // The fake keeps the requests of all rows, so this count is also the index of the row's first
    // request: the look-up is at before and the item read at before + 1.
    const std::size_t before = api.Count();
    auto receipt = manager->AddVlan(c.type, c.datacenter, c.router, c.name);
    auto requests = api.Server.Requests();
    // Fatal, because the lines below index both requests.
    ASSERT_GE(requests.size(), before + 2) << c.router;
    const auto lookup = testing::Decode(requests[before]);
    EXPECT_EQ(lookup.Mask, "mask[longName,id,name]");
    EXPECT_EQ(lookup.Filter, (json{{"name", {{"operation", c.location}}}})) << c.router;
    EXPECT_EQ(testing::Decode(requests[before + 1]).Mask, "itemCategory");
    if (c.price == 0) {
      ASSERT_FALSE(receipt.has_value()) << c.router;
      EXPECT_EQ(receipt.error().Text(), "Failed to find price for this type of vlan.");
      EXPECT_EQ(api.Count(), before + 2);  // nothing placed
      // A refused order has no receipt, so the checks that read it must be skipped.
      continue;
    }
    ASSERT_TRUE(receipt.has_value()) << c.router << ": " << receipt.error().Text() << api.Last().Verb << api.Last().Path;
    EXPECT_EQ(receipt->orderId, 5);
    // The id from the datacenter reply goes into the order as a string, although the reply holds
    // it as a number.
    const std::string location = c.location == "dal13" ? "1441195" : "44";
    // The arguments are the order and then false. Exact equality also fixes that an empty name and
    // an empty host are sent, and that packageId is 0.
    EXPECT_EQ(api.Last().Parameters,
              (json{{{"complexType", "Dravine_Container_Product_Order_Network_Vlan"}, {"packageId", 0},
                     {"location", location}, {"quantity", 1}, {"prices", {{{"id", c.price}}}}, {"name", c.name},
                     {"hostnameRouter", c.host}},
                    false}))
        << c.router;
  }

  // A datacenter matched only in another letter case fails before the package is read; a router
  // without a datacenter part is refused unsent.
  const std::size_t before = api.Count();
  // The fake answers this look-up with dal13 as well, so the refusal can only come from the
  // manager's own comparison of names, which respects case.
  auto unknown = manager->AddVlan("public", "DAL13", "", "");
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().Text(), "Invalid datacenter name specified.");
  EXPECT_EQ(api.Count(), before + 1);
  auto bare = manager->AddVlan("public", "dal13", "fcr01a", "");
  ASSERT_FALSE(bare.has_value());
  EXPECT_EQ(bare.error().Text(), "The router name fcr01a names no datacenter: give it as router.datacenter.");
  // The count was taken before the DAL13 call, so the same total of one more request proves that
  // the bare router name sent nothing.
  EXPECT_EQ(api.Count(), before + 1);
}

// AddSubnet reads the package items, picks one by category, capacity and, for IPv6, description,
// then places or verifies an order with that item's first price. The rows walk through this
// choice; the part after them covers the test flag.
TEST(NetworkManager, SubnetOrders) {
  FakeAPI api;
  auto manager = NewNetworkManager(api.Rest());
  // Capacities come as numbers, as a string and not at all, to check how they are read and
  // rounded. The IPv6 items share categories, so their descriptions decide: Static is for private,
  // Portable for public, and the global item described as Other is passed over although it comes
  // first. The price id of 0 and the empty price list each lead to an error.
  api.Server.Route("GET", kItems, Reply{200, {}, R"([
      {"capacity":8,"itemCategory":{"categoryCode":"sov_sec_ip_addresses_priv"},"prices":[{"id":101}]},
      {"capacity":8,"itemCategory":{"categoryCode":"sov_sec_ip_addresses_pub"},"prices":[{"id":102,"locationGroupId":3},{"id":103}]},
      {"capacity":"16.5","itemCategory":{"categoryCode":"sov_sec_ip_addresses_pub"},"prices":[{"id":104}]},
      {"capacity":17.5,"itemCategory":{"categoryCode":"sov_sec_ip_addresses_pub"},"prices":[{"id":105}]},
      {"capacity":0,"itemCategory":{"categoryCode":"global_ipv4"},"prices":[{"id":106}]},
      {"capacity":64,"description":"64 Static IPv6","itemCategory":{"categoryCode":"static_ipv6_addresses"},"prices":[{"id":107}]},
      {"capacity":64,"description":"64 Portable IPv6","itemCategory":{"categoryCode":"static_ipv6_addresses"},"prices":[{"id":108}]},
      {"capacity":0,"description":"Other","itemCategory":{"categoryCode":"global_ipv6"},"prices":[{"id":109}]},
      {"capacity":0,"description":"Global IPv6","itemCategory":{"categoryCode":"global_ipv6"},"prices":[{"id":110}]},
      {"capacity":32,"itemCategory":{"categoryCode":"sov_sec_ip_addresses_priv"},"prices":[{"id":0}]},
      {"capacity":4,"itemCategory":{"categoryCode":"sov_sec_ip_addresses_priv"},"prices":[]},
      {"itemCategory":{"categoryCode":"sov_sec_ip_addresses_priv"},"prices":[{"id":111}]}])"});
  api.Server.Route("POST", kPlace, Reply{200, {}, R"({"orderId":6})"});
  struct Case {
    std::string type;
    // The quantity is matched against an item's capacity and is not the quantity in the order,
    // which is 1 in every row that succeeds.
    std::int64_t quantity, version;
    std::int64_t price;  // 0: the combination message
    // The message most failing rows expect. The row with an empty price list overrides it, since
    // there an item was found but has nothing to charge.
    std::string error = "Invalid combination specified for ordering a subnet.";
  };
  // Rounding goes to the even neighbour, so 16.5 serves 16 and 17.5 serves 18, while 17 matches
  // neither and fails. A global order for 5 still finds the item with capacity 0, so its quantity
  // plays no part. Version 5 matches nothing. Taking price 102, which has a location group,
  // differs from VLAN orders, where such a price is passed over.
  const Case cases[] = {
      {"private", 8, 4, 101},
      {"public", 8, 4, 102},   // the first price, whatever its location group
      {"public", 16, 4, 104},  // 16.5 rounds to the even 16
      {"public", 18, 4, 105},  // 17.5 rounds to the even 18
      {"public", 17, 4, 0},
      {"global", 5, 4, 106},
      {"private", 64, 6, 107},
      {"public", 64, 6, 108},
      {"global", 0, 6, 110},
      {"private", 8, 5, 0},
      {"Private", 32, 4, 0},  // a first price id of 0
      {"private", 4, 4, 0, "The subnet product has no price."},
      {"private", 0, 4, 0},   // an item without a capacity never qualifies
  };
  for (const auto& c : cases) {
    const std::size_t before = api.Count();
    auto receipt = manager->AddSubnet(c.type, c.quantity, 12, c.version, false);
    if (c.price == 0) {
      ASSERT_FALSE(receipt.has_value()) << c.type << c.quantity;
      EXPECT_EQ(receipt.error().Text(), c.error);
      // A refused order costs the item read and nothing more: no placement is sent.
      EXPECT_EQ(api.Count(), before + 1);
      continue;
    }
    ASSERT_TRUE(receipt.has_value()) << c.type << c.quantity << ": " << receipt.error().Text();
    EXPECT_EQ(receipt->orderId, 6);
    json order = {{"complexType", "Dravine_Container_Product_Order_Network_Subnet"}, {"packageId", 0},
                  {"prices", {{{"id", c.price}}}}, {"quantity", 1}};
    // Every row passes VLAN 12, but a global address is not bound to a VLAN, so its order must
    // leave the field out.
    if (c.type != "global") order["endPointVlanId"] = 12;
    EXPECT_EQ(api.Last().Parameters, (json{order, false})) << c.type << c.quantity;
  }

  // With the test flag the order is verified, never placed, and the receipt is empty.
  api.Server.Route("POST", kVerify, Reply{200, {}, R"({"orderId":0,"packageId":0})"});
  // Takes the same path as a global subnet order: version 4 leads to price 106 and there is no
  // endPointVlanId.
  auto verified = manager->AddGlobalIP(4, true);
  ASSERT_TRUE(verified.has_value()) << verified.error().Text();
  // The reply holds an orderId of 0, so an unset field shows that the answer was not copied into
  // the receipt. Callers must not read an order number after a test run.
  EXPECT_FALSE(verified->orderId.has_value());
  // The placement route is still registered and would answer with success, so the path is what
  // tells a verified order from a placed one.
  EXPECT_EQ(api.Last().Path, kVerify);
  // Verification takes the order as its single argument, without the false that follows it in a
  // placement.
  EXPECT_EQ(api.Last().Parameters,
            (json{{{"complexType", "Dravine_Container_Product_Order_Network_Subnet"}, {"packageId", 0},
                   {"prices", {{{"id", 106}}}}, {"quantity", 1}}}));
  api.Server.Route("POST", kVerify, Reply{500, {}, R"({"error":"Not allowed","code":"Dravine_Exception_Public"})"});
  auto refused = manager->AddSubnet("private", 8, 12, 4, true);
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().Text().find("Not allowed"), std::string::npos) << refused.error().Text();
  // A failed verification ends the call: no placement follows it.
  EXPECT_EQ(api.Last().Path, kVerify);
}

// Cancelling takes two steps: read the object for its billing item id, then cancel that billing
// item. Nothing is cancelled under the object's own id, as VLAN 7 and billing item 70 show.
TEST(NetworkManager, Cancellation) {
  FakeAPI api;
  auto manager = NewNetworkManager(api.Rest());
  api.Server.Route("GET", FakeAPI::Path("Network_Vlan", "getObject", 7), Reply{200, {}, R"({"id":7,"billingItem":{"id":70}})"});
  // The two ways of having no billing item to cancel: here it is present but without an id, in the
  // next reply it is missing altogether.
  api.Server.Route("GET", FakeAPI::Path("Network_Subnet", "getObject", 5), Reply{200, {}, R"({"id":5,"billingItem":{}})"});
  api.Server.Route("GET", FakeAPI::Path("Network_Subnet_IpAddress_Global", "getObject", 3), Reply{200, {}, R"({"id":3})"});
  api.Server.Route("GET", FakeAPI::Path("Billing_Item", "cancelService", 70), Reply{200, {}, "true"});
  ASSERT_TRUE(manager->CancelVLAN(7).has_value());
  auto requests = api.Server.Requests();
  // The last request is the cancellation, so the read with its mask is the one before it.
  EXPECT_EQ(testing::Decode(requests[requests.size() - 2]).Mask, "mask[id, billingItem.id]");
  EXPECT_EQ(api.Last().Path, FakeAPI::Path("Billing_Item", "cancelService", 70));

  const std::size_t before = api.Count();
  auto subnet = manager->CancelSubnet(5);
  ASSERT_FALSE(subnet.has_value());
  EXPECT_EQ(subnet.error().Text(), "Subnet 5 can not be cancelled.");
  EXPECT_EQ(api.Last().Mask, "mask[id, billingItem.id]");
  auto global = manager->CancelGlobalIP(3);
  ASSERT_FALSE(global.has_value());
  EXPECT_EQ(global.error().Text(), "IP address 3 can not be cancelled.");
  auto missing = manager->CancelVLAN(8);  // the read fails: its error, nothing cancelled
  ASSERT_FALSE(missing.has_value());
  // Three calls, three reads: none of them went on to a cancellation.
  EXPECT_EQ(api.Count(), before + 3);
}

// Calls one manager from six threads at once. Every datacenter id has its own router names, so an
// answer handed to the wrong caller shows up as a wrong name.
TEST(NetworkManager, RoutersFromSeveralThreads) {
  FakeAPI api;
  auto manager = NewNetworkManager(api.Rest());
  constexpr int kThreads = 6;
  for (int d = 1; d <= kThreads; ++d) {
    api.Server.Route("GET", FakeAPI::Path("Location_Datacenter", "getHardwareRouters", d),
                     Reply{200, {}, "[{\"hostname\":\"fcr0" + std::to_string(d) + "\"},{\"hostname\":\"bcr0" +
                                        std::to_string(d) + "\"}]"});
  }
  // Sized before the threads start, so the vector never reallocates and each thread writes to its
  // own element. That needs no lock.
  std::vector<errs::Result<std::vector<std::string>>> results(kThreads);
  std::vector<std::thread> threads;
  for (int d = 1; d <= kThreads; ++d) {
    // The loop variable is captured by value because it changes while the threads run. The rest is
    // captured by reference and stays alive until the joins below.
    threads.emplace_back([&, d] { results[d - 1] = manager->ListRouters(d); });
  }
  // Has to come before the checks: joining makes the threads' writes visible here, and a failed
  // assertion would otherwise leave the test with running threads, whose destructors end the
  // program.
  for (auto& t : threads) t.join();
  for (int d = 1; d <= kThreads; ++d) {
    ASSERT_TRUE(results[d - 1].has_value()) << d;
    // The names keep the order of the reply; sorted, bcr would come before fcr.
    EXPECT_EQ(*results[d - 1], (std::vector<std::string>{"fcr0" + std::to_string(d), "bcr0" + std::to_string(d)}));
  }
}

}  // namespace
}  // namespace managers
