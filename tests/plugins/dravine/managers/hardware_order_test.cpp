// Tests of the bare-metal manager's ordering: the package lookup, create options, price choice and
// the order template over one package served by a fake API on 127.0.0.1, and verify/place.
#include <gtest/gtest.h>

#include "fake_api.hpp"
#include "plugins/dravine/managers/hardware.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::FakeAPI;

json price(int id, std::optional<double> recurring, std::optional<double> hourly, std::optional<int> group = {}) {
  json p{{"id", id}};
  if (recurring) p["recurringFee"] = *recurring;
  if (hourly) p["hourlyRecurringFee"] = *hourly;
  if (group) p["locationGroupId"] = *group;
  return p;
}

json item(const std::string& category, json prices, json extra = json::object()) {
  json i{{"itemCategory", {{"categoryCode", category}}}, {"prices", std::move(prices)}};
  i.update(extra);
  return i;
}

json site(const std::string& keyname, const std::string& name, const std::string& longName, json groups) {
  return {{"keyname", keyname},
          {"location", {{"location", {{"name", name}, {"longName", longName}, {"priceGroups", std::move(groups)}}}}}};
}

const json kPackage = {
    {"id", 50},
    {"regions",
     {site("DALLAS13", "dal13", "Dallas 13", {{{"id", 3}}, {{"id", 5}}}),
      site("DALLAS13_B", "dal13", "Dallas 13b", {{{"id", 5}}}), site("WASHINGTON07", "wdc07", "Washington 7", {{{"id", 3}}, {{"id", 4}}}),
      {{"keyname", "NOWHERE"}}}},
    {"activePresets", {{{"id", 11}, {"keyName", "S1"}, {"name", "Small"}, {"description", "small box"}},
                       {{"id", 12}, {"keyName", "S2"}, {"description", "no name"}}}},
    {"items",
     {item("pri_ip_addresses", {price(101, 0, {}), price(102, 0, 0)}),
      item("vpn_management", {price(201, 0, 0, 4), price(202, 0, 0)}),
      item("remote_management", {price(301, 0, 0)}),
      item("os", {price(401, {}, {}, 4), price(402, {}, {})},
           {{"softwareDescription", {{"referenceCode", "UBUNTU_20"}, {"longDescription", "Ubuntu 20"}}}}),
      item("bandwidth", {price(501, {}, 0), price(502, 0, {})}, {{"capacity", 0}}),
      item("bandwidth", {price(511, 10, {})}, {{"capacity", 500}}),
      item("port_speed", {price(601, 0, 0)},
           {{"capacity", 100}, {"description", "bonded off"}, {"attributes", {{{"attributeTypeKeyName", "NON_LACP"}}}}}),
      item("port_speed", {price(602, 0, 0)},
           {{"capacity", 100}, {"description", "private"}, {"attributes", {{{"attributeTypeKeyName", "IS_PRIVATE_NETWORK_ONLY"}}}}}),
      item("port_speed", {price(603, 0, 0)}, {{"capacity", 100}, {"description", "100 Mbps"}}),
      item("port_speed", {price(604, 0, 0)}, {{"capacity", 100}, {"description", "100 Mbps redundant"}}),
      item("pri_ipv6_addresses", {price(701, {}, 1), price(702, 2, {})}, {{"keyName", "IPV6"}, {"description", "IPv6"}}),
      item("other", {price(801, 0, 0)}, {{"keyName", "OTHER"}, {"description", "not listed"}})}}};

class BareMetalOrdering : public ::testing::Test {
 protected:
  void SetUp() override {
    api.Server.Route("GET", FakeAPI::Path("Product_Package", "getAllObjects"), Reply{200, {}, json{kPackage}.dump()});
    auto got = manager->GetPackage();
    ASSERT_TRUE(got.has_value()) << got.error().Text();
    package = *got;
  }
  FakeAPI api;
  std::shared_ptr<HardwareServerManager> manager = NewHardwareServerManager(api.Rest());
  datatypes::Product_Package package;
};

TEST_F(BareMetalOrdering, PackageLookup) {
  const auto sent = api.Last();
  EXPECT_EQ(sent.Mask, std::string("mask[") + kBareMetalPackageMask + "]");
  EXPECT_EQ(sent.Filter, (json{{"keyName", {{"operation", "BARE_METAL_SERVER"}}}}));
  EXPECT_EQ(package.id, 50);
  for (const std::string& reply : {std::string("[]"), json{kPackage, kPackage}.dump()}) {
    api.Server.Route("GET", FakeAPI::Path("Product_Package", "getAllObjects"), Reply{200, {}, reply});
    auto none = manager->GetPackage();
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error().Text(), "Ordering package is not found");
  }
}

TEST_F(BareMetalOrdering, CreateOptions) {
  const CreateOptions want = {
      {"locations", {{"dal13", "Dallas 13b"}, {"wdc07", "Washington 7"}}},
      {"sizes", {{"S1", "small box"}}},
      {"operating_systems", {{"UBUNTU_20", "Ubuntu 20"}}},
      {"port_speed", {{"100", "100 Mbps redundant"}}},
      {"extras", {{"IPV6", "IPv6"}}},
  };
  EXPECT_EQ(manager->GetCreateOptions(package), want);
  const CreateOptions empty = {{"locations", {}}, {"sizes", {}}, {"operating_systems", {}}, {"port_speed", {}}, {"extras", {}}};
  EXPECT_EQ(manager->GetCreateOptions(datatypes::Product_Package{}), empty);
}

TEST_F(BareMetalOrdering, OrderTemplates) {
  struct Case {
    std::string name;
    text::Map params;
    std::vector<std::int64_t> prices;  // empty: an error is expected
    std::string location;
    std::string error;
  };
  const text::Map base = {{"hostname", "db1"}, {"domain", "x.org"}, {"datacenter", "dal13"}, {"size", "S1"},
                          {"osName", "UBUNTU_20"}, {"portSpeed", 100}, {"billing", "hourly"}};
  auto with = [&](text::Map changes) {
    text::Map params = base;
    for (auto& [k, v] : changes) params[k] = v;
    return params;
  };
  const Case cases[] = {
      {"hourly public", base, {102, 202, 301, 402, 501, 603}, "DALLAS13", ""},
      {"other region prices", with({{"datacenter", "wdc07"}}), {102, 201, 301, 401, 501, 603}, "WASHINGTON07", ""},
      {"monthly public", with({{"billing", "monthly"}}), {102, 202, 301, 402, 511, 603}, "DALLAS13", ""},
      {"Hourly is monthly, private, extras", with({{"billing", "Hourly"}, {"noPublic", true}, {"extras", text::List{"IPV6"}}}),
       {102, 202, 301, 402, 502, 602, 702}, "DALLAS13", ""},
      {"hourly extra", with({{"extras", text::List{"IPV6"}}}), {102, 202, 301, 402, 501, 603, 701}, "DALLAS13", ""},
      {"unknown datacenter", with({{"datacenter", "DALLAS13"}}), {}, "", "Invalid datacenter name specified."},
      {"unknown os", with({{"osName", "WIN"}}), {}, "", "Could not find valid price for os WIN"},
      {"unknown speed", with({{"portSpeed", 10}}), {}, "", "Could not find valid price for port speed:"},
      {"unknown extra", with({{"extras", text::List{"NOPE"}}}), {}, "", "Could not find valid price for extra option NOPE"},
      {"unknown size", with({{"size", "S2X"}}), {}, "", "Could not find valid size for: S2X"},
  };
  for (const auto& c : cases) {
    auto order = manager->GenerateCreateTemplate(package, c.params);
    if (!c.error.empty()) {
      ASSERT_FALSE(order.has_value()) << c.name;
      EXPECT_EQ(order.error().Text(), c.error) << c.name;
      continue;
    }
    ASSERT_TRUE(order.has_value()) << c.name << ": " << order.error().Text();
    std::vector<std::int64_t> ids;
    for (const auto& p : *order->prices) ids.push_back(p.id.value_or(-1));
    EXPECT_EQ(ids, c.prices) << c.name;
    EXPECT_EQ(order->location, c.location) << c.name;
    EXPECT_EQ(order->packageId, 50) << c.name;
    EXPECT_EQ(order->presetId, 11) << c.name;
    ASSERT_TRUE(order->hardware.has_value());
    EXPECT_EQ(order->hardware->front().hostname, "db1");
    EXPECT_EQ(order->useHourlyPricing, c.params.at("billing").AsString() == "hourly") << c.name;
    EXPECT_FALSE(order->provisionScripts.has_value()) << c.name;
    EXPECT_FALSE(order->sshKeys.has_value()) << c.name;
    EXPECT_FALSE(order->quantity.has_value()) << c.name;
  }

  // A default-category price without an hourly fee is never taken.
  std::vector<datatypes::Product_Item> items(package.items->begin(), package.items->begin() + 1);
  (*items[0].prices).erase((*items[0].prices).begin() + 1);
  auto region = GetLocation(package, "dal13");
  ASSERT_TRUE(region.has_value());
  for (bool hourly : {true, false}) {
    auto none = manager->GetDefaultPriceId(items, "pri_ip_addresses", hourly, *region);
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error().Text(), "Could not find valid price for pri_ip_addresses option");
  }
  auto bandwidth = manager->GetBandwidthPriceId({}, false, false, *region);
  ASSERT_FALSE(bandwidth.has_value());
  EXPECT_EQ(bandwidth.error().Text(), "Could not find valid price for bandwidth option");
}

TEST_F(BareMetalOrdering, ScriptsKeysAndTheOrderSent) {
  text::Map params = {{"hostname", "db1"}, {"domain", "x.org"}, {"datacenter", "dal13"}, {"size", "S1"},
                      {"osName", "UBUNTU_20"}, {"portSpeed", 100}, {"billing", "monthly"},
                      {"postInstallURL", "https://s"}, {"sshKeys", text::List{7, 8}}};
  auto order = manager->GenerateCreateTemplate(package, params);
  ASSERT_TRUE(order.has_value()) << order.error().Text();
  api.Server.Route("POST", FakeAPI::Path("Product_Order", "verifyOrder"), Reply{200, {}, R"({"packageId":50})"});
  api.Server.Route("POST", FakeAPI::Path("Product_Order", "placeOrder"), Reply{200, {}, R"({"orderId":9})"});
  auto verified = manager->VerifyOrder(*order);
  ASSERT_TRUE(verified.has_value()) << verified.error().Text();
  const json want = {{"complexType", "Dravine_Container_Product_Order"},
                     {"hardware", {{{"hostname", "db1"}, {"domain", "x.org"}}}},
                     {"location", "DALLAS13"},
                     {"packageId", 50},
                     {"presetId", 11},
                     {"prices", {{{"id", 102}}, {{"id", 202}}, {{"id", 301}}, {{"id", 402}}, {{"id", 511}}, {{"id", 603}}}},
                     {"provisionScripts", {"https://s"}},
                     {"sshKeys", {{{"sshKeyIds", {7, 8}}}}},
                     {"useHourlyPricing", false}};
  EXPECT_EQ(api.Last().Parameters, json{want}) << api.Last().Parameters.dump();
  EXPECT_FALSE(order->complexType.has_value());  // the caller's container is not changed
  auto placed = manager->PlaceOrder(*order);
  ASSERT_TRUE(placed.has_value()) << placed.error().Text();
  EXPECT_EQ(placed->orderId, 9);
  EXPECT_EQ(api.Last().Parameters, (json{want, false}));
}

TEST_F(BareMetalOrdering, AnEmptyScriptAddressOrdersNoScript) {
  text::Map params = {{"hostname", "db1"}, {"domain", "x.org"}, {"datacenter", "dal13"}, {"size", "S1"},
                      {"osName", "UBUNTU_20"}, {"portSpeed", 100}, {"billing", "monthly"},
                      {"postInstallURL", ""}};
  auto order = manager->GenerateCreateTemplate(package, params);
  ASSERT_TRUE(order.has_value()) << order.error().Text();
  EXPECT_FALSE(order->provisionScripts.has_value());
}

TEST(BareMetalPackageFunctions, LocationAndPortSpeedTests) {
  auto region = [](std::vector<int> groups) {
    datatypes::Location_Region r;
    auto& site = r.location.emplace().location.emplace();
    std::vector<datatypes::Location_Group> list;
    for (int id : groups) {
      datatypes::Location_Group g;
      g.id = id;
      list.push_back(g);
    }
    site.priceGroups = list;
    return r;
  };
  datatypes::Product_Item_Price grouped;
  grouped.locationGroupId = 5;
  const datatypes::Product_Item_Price standard;
  EXPECT_TRUE(matchesLocation(grouped, region({3, 5})));
  EXPECT_FALSE(matchesLocation(grouped, region({3, 4})));
  EXPECT_FALSE(matchesLocation(grouped, datatypes::Location_Region{}));
  EXPECT_TRUE(matchesLocation(standard, region({3, 4})));
  EXPECT_TRUE(matchesLocation(standard, datatypes::Location_Region{}));
  datatypes::Product_Item_Price hourlyOnly;
  hourlyOnly.hourlyRecurringFee = 3;
  EXPECT_TRUE(matchesBilling(hourlyOnly, true));
  EXPECT_FALSE(matchesBilling(hourlyOnly, false));
  datatypes::Product_Item plain;
  EXPECT_TRUE(IsBonded(plain));
  EXPECT_FALSE(IsPrivatePortSpeedItem(plain));
}

}  // namespace
}  // namespace managers
