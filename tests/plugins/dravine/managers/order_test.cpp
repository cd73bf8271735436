// Tests of the generic order manager against a fake API on 127.0.0.1: the catalogue calls, location
// resolution, price choice with GPU slots and the orders verified, placed and quoted.
#include "plugins/dravine/managers/order.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "fake_api.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::FakeAPI;

// Serves both the look-up of a package by key name and the package listing, so a new reply on this
// path affects both.
const std::string kPackages = FakeAPI::Path("Product_Package", "getAllObjects");

// A new fixture is built for each test, so routes and request counts start fresh.
class GenericOrdering : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two packages answer to the same key name. The manager must take the last one, so the tests
    // below register their package routes under id 2.
    api.Server.Route("GET", kPackages, Reply{200, {}, R"([{"id":1,"keyName":"P"},{"id":2,"keyName":"P"}])"});
  }
  std::shared_ptr<orderManager> manager() {
    // The cast reaches the concrete class behind the factory's return type. It yields an empty
    // pointer if the factory ever returns something else.
    return std::dynamic_pointer_cast<orderManager>(NewOrderManager(api.Rest()));
  }
  FakeAPI api;
};

// Every call that names a package first looks up its id and then sends its own request. The table
// checks that last request, and the part after it checks the look-up, the order of presets and the
// filtering of inactive packages.
TEST_F(GenericOrdering, CatalogueCalls) {
  auto m = manager();
  const std::string pkg = "Product_Package";
  api.Server.Route("GET", FakeAPI::Path(pkg, "getConfiguration", 2), Reply{200, {}, "[]"});
  api.Server.Route("GET", FakeAPI::Path(pkg, "getItems", 2), Reply{200, {}, "[]"});
  api.Server.Route("GET", FakeAPI::Path(pkg, "getRegions", 2), Reply{200, {}, "[]"});
  api.Server.Route("GET", FakeAPI::Path(pkg, "getActivePresets", 2), Reply{200, {}, R"([{"id":10}])"});
  api.Server.Route("GET", FakeAPI::Path(pkg, "getAccountRestrictedActivePresets", 2), Reply{200, {}, R"([{"id":20}])"});
  struct Case {
    std::string name;
    std::function<bool()> call;
    std::string path, mask;
    // Compared by exact JSON equality, so nullptr (no filter sent) and json::object() (an empty
    // filter sent) are different expectations.
    json filter;
  };
  // Empty arguments are not handled alike. ListItems and ListPackage drop an empty keyword, while
  // ListPreset sends it as "*= " with nothing after it. Without a type, ListPackage excludes
  // VELTRIC_SERVICE; a given type replaces that condition. The presets row expects
  // getActivePresets as the last request, so the account-restricted presets are read before it,
  // although the result lists the active ones first.
  const Case cases[] = {
      {"categories", [&] { return m->ListCategories("P").has_value(); }, FakeAPI::Path(pkg, "getConfiguration", 2),
       "mask[id,isRequired,itemCategory[id, name, categoryCode]]", nullptr},
      {"items, nothing", [&] { return m->ListItems("P", "", "", [](ListedItem&) {}).has_value(); }, FakeAPI::Path(pkg, "getItems", 2),
       "mask[id, keyName, description, itemCategory, categories]", json::object()},
      {"items, category", [&] { return m->ListItems("P", "", "os", [](ListedItem&) {}).has_value(); }, FakeAPI::Path(pkg, "getItems", 2),
       "mask[id, keyName, description, itemCategory, categories]",
       json{{"items", {{"categories", {{"categoryCode", {{"operation", "_= os"}}}}}}}}},
      {"items, keyword", [&] { return m->ListItems("P", "gb", "", [](ListedItem&) {}).has_value(); }, FakeAPI::Path(pkg, "getItems", 2),
       "mask[id, keyName, description, itemCategory, categories]",
       json{{"items", {{"description", {{"operation", "*= gb"}}}}}}},
      {"regions", [&] { return m->PackageLocation("P").has_value(); }, FakeAPI::Path(pkg, "getRegions", 2),
       "mask[description, keyname, locations]", nullptr},
      {"presets", [&] { return m->ListPreset("P", "").has_value(); }, FakeAPI::Path(pkg, "getActivePresets", 2),
       "mask[id, name, keyName, description]", json{{"activePresets", {{"name", {{"operation", "*= "}}}}}}},
      {"packages", [&] { return m->ListPackage("", "").has_value(); }, kPackages, "mask[id, name, keyName, isActive, type]",
       json{{"type", {{"keyName", {{"operation", "!= VELTRIC_SERVICE"}}}}}}},
      {"packages of a type", [&] { return m->ListPackage("bare", "BARE_METAL_CPU").has_value(); }, kPackages,
       "mask[id, name, keyName, isActive, type]",
       json{{"type", {{"keyName", {{"operation", "BARE_METAL_CPU"}}}}}, {"name", {{"operation", "*= bare"}}}}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.call()) << c.name;
    const auto sent = api.Last();
    EXPECT_EQ(sent.Path, c.path) << c.name;
    EXPECT_EQ(sent.Mask, c.mask) << c.name;
    EXPECT_EQ(sent.Filter, c.filter) << c.name << ": " << sent.Filter.dump();
  }
  // The package look-up: the key name as the filter, the last package of the reply.
  auto requests = api.Server.Requests();
  // The first request of the test is the look-up made by the first row.
  EXPECT_EQ(testing::Decode(requests[0]).Filter, (json{{"keyName", {{"operation", "P"}}}}));
  EXPECT_EQ(testing::Decode(requests[0]).Mask, "id");

  auto presets = m->ListPreset("P", "x");
  ASSERT_TRUE(presets.has_value());
  ASSERT_EQ(presets->size(), 2u);
  EXPECT_EQ((*presets)[0].id, 10);  // active first, then account-restricted
  // The same two replies hold ids 10 and 20, and the first of the combined list is returned. One
  // filter object names both relations.
  auto preset = m->GetPresetbyKey("P", "S1");
  ASSERT_TRUE(preset.has_value());
  EXPECT_EQ(preset->id, 10);
  EXPECT_EQ(api.Last().Filter, (json{{"activePresets", {{"keyName", {{"operation", "_= S1"}}}}},
                                     {"accountRestrictedActivePresets", {{"keyName", {{"operation", "_= S1"}}}}}}));

  // Covers the three states of isActive: 1 is kept, while 0 and a missing value are both dropped.
  api.Server.Route("GET", kPackages, Reply{200, {}, R"([{"id":1,"isActive":1},{"id":2,"isActive":0},{"id":3}])"});
  auto active = m->ListPackage("", "");
  ASSERT_TRUE(active.has_value());
  ASSERT_EQ(active->size(), 1u);
  EXPECT_EQ(active->front().id, 1);

  api.Server.Route("GET", kPackages, Reply{200, {}, "[]"});
  const std::size_t before = api.Count();
  auto missing = m->ListItems("NOPE", "", "", [](ListedItem&) {});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().Text(), "Package NOPE does not exist.");
  // The look-up is the one request sent; without a package id the items are never asked for.
  EXPECT_EQ(api.Count(), before + 1);
}

// A location is taken in one of three ways: an integer is returned as it is, three letters and two
// digits are looked up as a datacenter name, and anything else as a region key name.
TEST_F(GenericOrdering, LocationResolution) {
  auto m = manager();
  const std::string path = FakeAPI::Path("Location_Datacenter", "getDatacenters");
  api.Server.Route("GET", path, Reply{200, {}, R"([{"id":1441195}])"});
  struct Case {
    std::string location;
    json filter;
  };
  // The near misses fix the pattern: a leading extra letter, one digit instead of two, two letters
  // with three digits, and a trailing newline all fall through to the region filter. Letter case
  // does not matter to the pattern, and the text goes into the filter unchanged, newline included.
  for (const Case& c : {Case{"dal13", {{"name", {{"operation", "dal13"}}}}},
                        Case{"DALLAS13", {{"regions", {{"keyname", {{"operation", "DALLAS13"}}}}}}},
                        Case{"Ams03", {{"name", {{"operation", "Ams03"}}}}},
                        Case{"xdal13", {{"regions", {{"keyname", {{"operation", "xdal13"}}}}}}},
                        Case{"dal1", {{"regions", {{"keyname", {{"operation", "dal1"}}}}}}},
                        Case{"da113", {{"regions", {{"keyname", {{"operation", "da113"}}}}}}},
                        Case{"dal13\n", {{"regions", {{"keyname", {{"operation", "dal13\n"}}}}}}}}) {
    auto id = m->GetLocation(c.location);
    ASSERT_TRUE(id.has_value()) << c.location << ": " << id.error().Text();
    EXPECT_EQ(*id, "1441195");
    EXPECT_EQ(api.Last().Filter, c.filter) << c.location;
    EXPECT_EQ(api.Last().Mask, "mask[id,name,regions[keyname]]");
  }
  const std::size_t before = api.Count();
  // A sign is accepted as part of an integer, and no request is made to check that the location
  // exists.
  auto numeric = m->GetLocation("-42");
  ASSERT_TRUE(numeric.has_value());
  EXPECT_EQ(*numeric, "-42");
  EXPECT_EQ(api.Count(), before);
  // Two matches are refused with the same message as a location that can't be found, rather than
  // the first being taken.
  api.Server.Route("GET", path, Reply{200, {}, R"([{"id":1},{"id":2}])"});
  auto two = m->GetLocation("DALLAS13");
  ASSERT_FALSE(two.has_value());
  EXPECT_EQ(two.error().Text(), "Unable to find location: DALLAS13");
}

// Verifying, placing and quoting build the same inner order and differ in what they wrap around
// it. One order is changed step by step, so later parts depend on the settings made before them.
TEST_F(GenericOrdering, OrdersVerifiedPlacedAndQuoted) {
  auto m = manager();
  const std::string pkg = "Product_Package";
  api.Server.Route("GET", FakeAPI::Path("Location_Datacenter", "getDatacenters"), Reply{200, {}, R"([{"id":77}])"});
  api.Server.Route("GET", FakeAPI::Path(pkg, "getActivePresets", 2), Reply{200, {}, R"([{"id":10}])"});
  api.Server.Route("GET", FakeAPI::Path(pkg, "getAccountRestrictedActivePresets", 2), Reply{200, {}, "[]"});
  // RAM yields price 6: 5 belongs to a location group, and the price between them has group 0 but
  // no id. The GPU prices differ by category, so the first GPU takes slot gpu0 with price 9 and
  // the second gpu1 with price 8. GROUPED has no price outside a location group and goes into the
  // order as id 0.
  const json items = {
      {{"keyName", "RAM"}, {"prices", {{{"id", 5}, {"locationGroupId", 3}}, {{"locationGroupId", 0}}, {{"id", 6}, {"locationGroupId", 0}}}}},
      {{"keyName", "GPU"}, {"itemCategory", {{"categoryCode", "gpu0"}}},
       {"prices", {{{"id", 7}}, {{"id", 8}, {"categories", {{{"categoryCode", "gpu1"}}}}}, {{"id", 9}, {"categories", {{{"categoryCode", "gpu0"}}}}}}}},
      {{"keyName", "GROUPED"}, {"prices", {{{"id", 11}, {"locationGroupId", 4}}}}},
  };
  api.Server.Route("GET", FakeAPI::Path(pkg, "getItems", 2), Reply{200, {}, items.dump()});
  api.Server.Route("POST", FakeAPI::Path("Product_Order", "verifyOrder"), Reply{200, {}, R"({"packageId":2})"});
  api.Server.Route("POST", FakeAPI::Path("Product_Order", "placeOrder"), Reply{200, {}, R"({"orderId":3})"});
  api.Server.Route("POST", FakeAPI::Path("Product_Order", "placeQuote"), Reply{200, {}, R"({"quote":{"id":4}})"});

  GenericOrder order;
  order.PackageKeyName = "P";
  order.Location = "dal13";
  order.ItemKeyNames = {"RAM", "GPU", "GPU", "GROUPED"};
  order.ComplexType = "Dravine_Container_Product_Order_Hardware_Server";
  order.Hourly = true;
  order.PresetKeyName = "S1";
  // The manager sets the quantity itself, so this 5 gives way to 1 in the order sent. The
  // container identifier is not one of its own fields and passes through.
  order.Extras.quantity = 5;
  order.Extras.containerIdentifier = "kept";
  const std::size_t before = api.Count();
  auto verified = m->VerifyPlaceOrder(order);
  ASSERT_TRUE(verified.has_value()) << verified.error().Text();
  // The package is looked up again for each step that needs its id, so nothing is kept between
  // them; caching it would change this count.
  EXPECT_EQ(api.Count() - before, 8u);  // package, datacenters, package, two preset reads, package, items, verify
  const json inner = {{"complexType", "Dravine_Container_Product_Order_Hardware_Server"},
                      {"location", "77"},
                      {"containerIdentifier", "kept"},
                      {"packageId", 2},
                      {"presetId", 10},
                      {"prices", {{{"id", 6}}, {{"id", 9}}, {{"id", 8}}, {{"id", 0}}}},
                      {"quantity", 1},
                      {"useHourlyPricing", true}};
  EXPECT_EQ(api.Last().Parameters,
            (json{{{"complexType", "Dravine_Container_Product_Order"}, {"orderContainers", {inner}}}}))
      << api.Last().Parameters.dump();

  auto placed = m->PlaceOrder(order);
  ASSERT_TRUE(placed.has_value()) << placed.error().Text();
  EXPECT_EQ(api.Last().Parameters[1], false);

  order.PresetKeyName = "";
  // With no preset key name given, the preset id from the extras stays in the order. Above, the
  // looked-up id 10 was used.
  order.Extras.presetId = 99;
  // An integer location skips the datacenter request.
  order.Location = "1234";
  auto quoted = m->PlaceQuote(order, "", true);
  ASSERT_TRUE(quoted.has_value()) << quoted.error().Text();
  json quotedInner = inner;
  // A quote is never hourly, even though Hourly is still true on the order.
  quotedInner["useHourlyPricing"] = false;
  quotedInner["presetId"] = 99;
  quotedInner["location"] = "1234";
  // The quote's outer container has no complexType, unlike the one verified above, and an empty
  // quote name is sent rather than left out.
  EXPECT_EQ(api.Last().Parameters,
            (json{{{"orderContainers", {quotedInner}}, {"quoteName", ""}, {"sendQuoteEmailFlag", true}}}))
      << api.Last().Parameters.dump();

  order.ComplexType = "";
  const std::size_t beforeEmpty = api.Count();
  auto untyped = m->PlaceOrder(order);
  ASSERT_FALSE(untyped.has_value());
  EXPECT_EQ(untyped.error().Text(), "A complex type must be specified with the order");
  // The numeric location and the empty preset name need no requests of their own, which is why a
  // single one remains.
  EXPECT_EQ(api.Count() - beforeEmpty, 1u);  // the package only: items are not read

  // Any text that isn't empty passes the type check, so this order gets as far as the items. There
  // "ram" does not match RAM, because key names are compared with their case.
  order.ComplexType = "X";
  order.ItemKeyNames = {"ram"};
  auto unknown = m->PlaceOrder(order);
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().Text(), "Item ram does not exist for package P");
}

}  // namespace
}  // namespace managers
