// Tests of the virtual-server manager's ordering: the creation template from parameters, a template
// file and a liked server; its checks; dedicated-host orders and prices; verify and create.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fake_api.hpp"
#include "infra/datatypes/json.hpp"
#include "infra/datatypes/record.hpp"
#include "infra/datatypes/records/network.hpp"
#include "infra/datatypes/records/security.hpp"
#include "plugins/dravine/managers/virtualserver.hpp"
#include "support/scoped_config_home.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::FakeAPI;

// The guest is encoded as for sending and parsed back, so tests compare JSON values and neither
// key order nor spacing matters.
json asJSON(const datatypes::Virtual_Guest& g) {
  return json::parse(datatypes::EncodeJSON(datatypes::EncodeRecord(g)));
}

// Members are built in declaration order: manager takes its session from api, so api has to stay
// declared above it.
class CreationTemplate : public ::testing::Test {
 protected:
  // There is one path per fixture, so a second call overwrites the first content; build the
  // template before calling it again. The temporary stream closes at the end of its statement,
  // which puts the content on disk before the path is returned.
  std::string file(const std::string& content) {
    const std::string path = dir.Sub("template.json");
    std::ofstream(path) << content;
    return path;
  }
  // The manager fills the guest it is handed, so the member is reset first; otherwise a field set
  // by an earlier case would still be there in the next. After a call, tests read the outcome from
  // guest and use the result mainly for its error.
  errs::Result<datatypes::Virtual_Guest> make(const text::Map& params) {
    guest = datatypes::Virtual_Guest{};
    return manager->GenerateInstanceCreationTemplate(guest, params);
  }
  FakeAPI api;
  std::shared_ptr<VirtualServerManager> manager = NewVirtualServerManager(api.Rest());
  test_support::ScopedConfigHome dir;
  datatypes::Virtual_Guest guest;
  // This is a set of parameters that passes the required checks by itself. Tests copy it and add
  // or erase keys, so a failure comes from the key they changed.
  const text::Map base = {{"hostname", "web"}, {"domain", "x.org"}, {"cpu", 2}, {"memory", 4096},
                          {"datacenter", "dal13"}, {"os", "UBUNTU_20"}};
};

TEST_F(CreationTemplate, KeysSetTheTemplate) {
  text::Map params = base;
  params["billing"] = true;
  params["private"] = false;
  params["dedicated"] = true;
  // Both script keys are given at once; the template is expected to carry the address from postURL
  // and nothing from this one.
  params["i"] = "https://i";
  params["postURL"] = "https://post";
  params["sshkeys"] = text::List{7, 8};
  // Sizes become block devices numbered "0" and "2": the second disk skips "1". As "san" is not
  // given, localDiskFlag is expected to be true.
  params["disks"] = text::List{25, 100};
  params["network"] = 1000;
  params["vlan-public"] = 11;
  params["public-security-group"] = text::List{21, 22};
  params["private-security-group"] = text::List{23};
  params["host-id"] = 31;
  params["userdata"] = "#!/bin/sh";
  // The image does not displace the "os" of the base set: both operatingSystemReferenceCode and
  // blockDeviceTemplateGroup are expected.
  params["image"] = "guid-1";
  params["flavor"] = text::Value();  // present without a value: not given
  auto made = make(params);
  ASSERT_TRUE(made.has_value()) << made.error().Text();
  // In these nested braces a list made up of name and value pairs becomes an object, and another
  // list becomes an array. {{"id", 11}} is thus an object, while {{{"maxSpeed", 1000}}} is an
  // array holding one object; dropping a brace level changes the kind.
  const json want = {{"hostname", "web"},
                     {"domain", "x.org"},
                     {"startCpus", 2},
                     {"maxMemory", 4096},
                     {"dedicatedAccountHostOnlyFlag", true},
                     {"datacenter", {{"name", "dal13"}}},
                     {"operatingSystemReferenceCode", "UBUNTU_20"},
                     {"blockDeviceTemplateGroup", {{"globalIdentifier", "guid-1"}}},
                     {"hourlyBillingFlag", true},
                     {"privateNetworkOnlyFlag", false},
                     {"localDiskFlag", true},
                     {"postInstallScriptUri", "https://post"},
                     {"sshKeys", {{{"id", 7}}, {{"id", 8}}}},
                     {"blockDevices", {{{"device", "0"}, {"diskImage", {{"capacity", 25}}}},
                                       {{"device", "2"}, {"diskImage", {{"capacity", 100}}}}}},
                     {"networkComponents", {{{"maxSpeed", 1000}}}},
                     {"primaryNetworkComponent",
                      {{"networkVlan", {{"id", 11}}},
                       {"securityGroupBindings", {{{"securityGroup", {{"id", 21}}}}, {{"securityGroup", {{"id", 22}}}}}}}},
                     {"primaryBackendNetworkComponent", {{"securityGroupBindings", {{{"securityGroup", {{"id", 23}}}}}}}},
                     {"dedicatedHost", {{"id", 31}}},
                     {"userData", {{{"value", "#!/bin/sh"}}}}};
  // The whole document is compared, so a member the manager adds without being asked fails the
  // test just as a missing one does.
  EXPECT_EQ(asJSON(guest), want) << asJSON(guest).dump();
  // Without "like", a template is built from the parameters alone and sends no request.
  EXPECT_TRUE(api.Server.Requests().empty());
}

TEST_F(CreationTemplate, ChecksAndDisks) {
  // Keys are erased first and the extras laid over afterwards, so a key named in both ends up set.
  // Erasing cpu and memory and then adding flavor and cpu 9 leaves both flavor and cpu in the map.
  auto without = [&](std::initializer_list<const char*> keys, text::Map extra = {}) {
    text::Map params = base;
    for (const char* k : keys) params.erase(k);
    for (auto& [k, v] : extra) params[k] = v;
    return params;
  };
  struct Case {
    std::string name;
    text::Map params;
    std::string error;  // empty: valid
  };
  // The first case lacks the domain as well, yet expects the hostname message, which pins the
  // order of the checks. The disk cases sit around the limits: three local disks fail against a
  // limit of two, while with "san" five pass and six fail.
  const Case cases[] = {
      {"no hostname", without({"hostname", "domain"}), "Incorrect Usage: [-H|--hostname] is required."},
      {"no domain", without({"domain"}), "Incorrect Usage: [-D|--domain] is required."},
      {"no cpu", without({"cpu"}), "Incorrect Usage: either [-c|--cpu] or [--flavor] is required."},
      {"no memory", without({"memory"}), "Incorrect Usage: either [-m|--memory] or [--flavor] is required."},
      {"flavor instead", without({"cpu", "memory"}, {{"flavor", "B1_2X4"}, {"cpu", 9}}), ""},
      {"no datacenter", without({"datacenter"}), "Incorrect Usage: [--datacenter] is required."},
      {"no os", without({"os"}), "Incorrect Usage: either [-o|--os] or [--image] is required."},
      {"image instead", without({"os"}, {{"image", "g"}}), ""},
      {"three local disks", without({}, {{"disks", text::List{1, 2, 3}}}),
       "Incorrect Usage: Local disk number cannot excceed two."},
      {"five san disks", without({}, {{"disks", text::List{1, 2, 3, 4, 5}}, {"san", true}}), ""},
      {"six san disks", without({}, {{"disks", text::List{1, 2, 3, 4, 5, 6}}, {"san", true}}),
       "Incorrect Usage: San disk number cannot excceed five."},
      {"missing template", without({}, {{"template", dir.Sub("none.json")}}),
       "Incorrect Usage: Template file: " + dir.Sub("none.json") + " does not exist."},
  };
  for (const auto& c : cases) {
    auto made = make(c.params);
    if (c.error.empty()) {
      // The streamed text is evaluated only when the expectation fails, so error() is not called
      // on a result that holds a value.
      EXPECT_TRUE(made.has_value()) << c.name << ": " << made.error().Text();
    } else {
      // The assertion leaves the test on an unexpected success, before the next line would read an
      // error that is not there.
      ASSERT_FALSE(made.has_value()) << c.name;
      EXPECT_EQ(made.error().Text(), c.error) << c.name;
    }
  }
  // Flavour wins over cpu; "san" false keeps local disks.
  ASSERT_TRUE(make(without({"memory"}, {{"flavor", "B1_2X4"}, {"cpu", 9}, {"san", false}})).has_value());
  // cpu 9 was given along with the flavor, but must not reach the template.
  EXPECT_FALSE(guest.startCpus.has_value());
  EXPECT_EQ(guest.localDiskFlag, true);
  ASSERT_TRUE(make(without({}, {{"disks", text::List{25, 100, 200}}, {"san", true}})).has_value());
  EXPECT_EQ(guest.localDiskFlag, false);
  // The size is asserted first because the next lines index the third element.
  ASSERT_EQ(guest.blockDevices->size(), 3u);
  // Three disks take the devices "0", "2" and "3", so from the second disk on the number is one
  // more than its index.
  EXPECT_EQ((*guest.blockDevices)[2].device, "3");
  EXPECT_EQ((*guest.blockDevices)[2].diskImage->capacity, 200);
}

TEST_F(CreationTemplate, TemplateFileAndLikedServer) {
  // The file's properties count; a member of the wrong kind is skipped.
  const std::string path = file(R"({"hostname":"from-file","domain":"f.org","maxMemory":"lots","localDiskFlag":false,
                                    "notes":"kept"})");
  // Hostname and domain are missing from the parameters, so the required checks pass only because
  // the file supplies them. The 2 expected for maxMemory comes from "memory", as the file's "lots"
  // is skipped.
  auto made = make({{"template", path}, {"cpu", 1}, {"memory", 2}, {"datacenter", "dal13"}, {"os", "X"}});
  ASSERT_TRUE(made.has_value()) << made.error().Text();
  EXPECT_EQ(guest.hostname, "from-file");
  EXPECT_EQ(guest.notes, "kept");
  EXPECT_EQ(guest.maxMemory, 2);
  EXPECT_EQ(guest.localDiskFlag, false);  // the file's SAN disks stay

  // A file that is no JSON document fails with its decode error.
  auto broken = make({{"template", file("{not json")}, {"hostname", "h"}});
  ASSERT_FALSE(broken.has_value());
  // The domain is missing too, but the decode error is what comes back: the file is read before
  // the required keys are checked.
  EXPECT_NE(broken.error().Text().find("invalid character"), std::string::npos) << broken.error().Text();

  api.Server.Route("GET", FakeAPI::Path("Virtual_Guest", "getObject", 5),
                   Reply{200, {}, R"({"id":5,"hostname":"liked","domain":"l.org","maxCpu":4,"maxMemory":8192,
                                     "datacenter":{"name":"wdc07"},"operatingSystemReferenceCode":"CENTOS"})"});
  // Only the hostname is given; the domain, size, datacenter and system come from the fetched
  // server and satisfy the checks. Parameters are applied over the copy, so "mine" replaces
  // "liked", and the server's maxCpu 4 arrives as startCpus 4.
  auto liked = make({{"like", 5}, {"hostname", "mine"}});
  ASSERT_TRUE(liked.has_value()) << liked.error().Text();
  EXPECT_EQ(guest.hostname, "mine");
  EXPECT_EQ(guest.startCpus, 4);
  EXPECT_EQ(guest.datacenter->name, "wdc07");
  api.Server.Route("GET", FakeAPI::Path("Virtual_Guest", "getObject", 6),
                   Reply{404, {}, R"({"error":"gone","code":"Dravine_Exception_ObjectNotFound"})"});
  auto unknown = make({{"like", 6}});
  ASSERT_FALSE(unknown.has_value());
  // The API's error is returned rather than a complaint about the missing hostname, so the fetch
  // comes before the checks.
  EXPECT_NE(unknown.error().Text().find("Dravine_Exception_ObjectNotFound"), std::string::npos);
}

TEST(VirtualServerOrders, VerifyCreateAndDedicatedHosts) {
  FakeAPI api;
  auto manager = NewVirtualServerManager(api.Rest());
  datatypes::Virtual_Guest guest;
  guest.hostname = "web";
  api.Server.Route("POST", FakeAPI::Path("Virtual_Guest", "generateOrderTemplate"), Reply{200, {}, R"({"packageId":46})"});
  api.Server.Route("POST", FakeAPI::Path("Virtual_Guest", "createObject"), Reply{200, {}, R"({"id":77})"});
  auto verified = manager->VerifyInstanceCreation(guest);
  ASSERT_TRUE(verified.has_value()) << verified.error().Text();
  EXPECT_EQ(verified->packageId, 46);
  // Parameters is an array with one entry per argument. Here it holds just the guest, and the
  // guest holds only the field that was set.
  EXPECT_EQ(api.Last().Parameters, (json{{{"hostname", "web"}}}));
  auto created = manager->CreateInstance(guest);
  ASSERT_TRUE(created.has_value()) << created.error().Text();
  EXPECT_EQ(created->id, 77);
  EXPECT_EQ(api.Last().Verb, "POST");

  // The size appears in two items with three prices: 1 has a monthly fee, 2 an hourly fee but
  // location group 4, and 3 an hourly fee without a group. An hourly order must pass over 1 and 2
  // and go on to the second item for 3; a monthly one takes 1.
  const json package = {
      {"id", 200},
      {"regions", {{{"keyname", "DALLAS13"}, {"location", {{"location", {{"name", "dal13"}, {"priceGroups", {{{"id", 5}}}}}}}}}}},
      {"items",
       {{{"keyName", "56_CORES_X_242_RAM_X_1_4_TB"},
         {"prices", {{{"id", 1}, {"recurringFee", 9}}, {{"id", 2}, {"hourlyRecurringFee", 1}, {"locationGroupId", 4}}}}},
        {{"keyName", "56_CORES_X_242_RAM_X_1_4_TB"}, {"prices", {{{"id", 3}, {"hourlyRecurringFee", 1}}}}}}}};
  api.Server.Route("GET", FakeAPI::Path("Product_Package", "getAllObjects"), Reply{200, {}, json{package}.dump()});
  api.Server.Route("POST", FakeAPI::Path("Product_Order", "placeOrder"), Reply{200, {}, R"({"orderId":8})"});
  struct Case {
    std::string billing;
    std::int64_t price;
    bool hourly;
  };
  // The billing word is matched with its case: "Hourly" and the empty string both order at the
  // monthly price 1 with useHourlyPricing false.
  for (const Case& c : {Case{"hourly", 3, true}, Case{"Hourly", 1, false}, Case{"", 1, false}}) {
    auto receipt = manager->CreateDedicatedHost("56_CORES_X_242_RAM_X_1_4_TB", "h1", "x.org", "dal13", c.billing, 99);
    ASSERT_TRUE(receipt.has_value()) << c.billing << ": " << receipt.error().Text();
    EXPECT_EQ(receipt->orderId, 8);
    // The datacenter "dal13" is not sent as it is: it selects the region whose location has that
    // name, and the order carries the region's keyname "DALLAS13". The last argument, 99, becomes
    // the router id.
    const json want = {{"complexType", "Dravine_Container_Product_Order_Virtual_DedicatedHost"},
                       {"hardware", {{{"hostname", "h1"}, {"domain", "x.org"},
                                      {"primaryBackendNetworkComponent", {{"router", {{"id", 99}}}}}}}},
                       {"location", "DALLAS13"},
                       {"packageId", 200},
                       {"prices", {{{"id", c.price}}}},
                       {"useHourlyPricing", c.hourly}};
    EXPECT_EQ(api.Last().Parameters, (json{want, false})) << api.Last().Parameters.dump();
  }
  auto requests = api.Server.Requests();
  // A successful order sends two requests, the package query and then placeOrder, so the last
  // order's query is the one before the end.
  const auto query = testing::Decode(requests[requests.size() - 2]);
  EXPECT_EQ(query.Filter, (json{{"keyName", {{"operation", "DEDICATED_HOST"}}}}));
  EXPECT_EQ(query.Mask, std::string("mask[") + kDedicatedHostPackageMask + "]");

  auto noSize = manager->CreateDedicatedHost("OTHER", "h1", "x.org", "dal13", "hourly", 99);
  ASSERT_FALSE(noSize.has_value());
  EXPECT_EQ(noSize.error().Text(), "Could not find valid price for dedicated host with size= OTHER");
  auto noPlace = manager->CreateDedicatedHost("56_CORES_X_242_RAM_X_1_4_TB", "h1", "x.org", "par01", "hourly", 99);
  ASSERT_FALSE(noPlace.has_value());
  EXPECT_EQ(noPlace.error().Text(), "Invalid datacenter name specified.");
  // The same package twice makes the choice ambiguous, and the manager expects exactly one: two
  // matches give the same error text as none would suggest.
  api.Server.Route("GET", FakeAPI::Path("Product_Package", "getAllObjects"), Reply{200, {}, json{package, package}.dump()});
  auto two = manager->CreateDedicatedHost("56_CORES_X_242_RAM_X_1_4_TB", "h1", "x.org", "dal13", "hourly", 99);
  ASSERT_FALSE(two.has_value());
  EXPECT_EQ(two.error().Text(), "Ordering package is not found");

  EXPECT_EQ(FlavorClassNames().at("BL2"), "balanced local - ssd");
  // The count is pinned, so adding or removing a flavour class means changing this number too.
  EXPECT_EQ(FlavorClassNames().size(), 5u);
}

}  // namespace
}  // namespace managers
