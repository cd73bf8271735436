// Tests of the load balancer manager against a fake API on 127.0.0.1: listings, datacenters, orders,
// cancellation, and the service groups and services inside one load balancer.
#include "plugins/dravine/managers/load_balancer.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "fake_api.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::ExpectCallsSent;
using testing::FakeAPI;

const std::string kVip = "Network_Application_Delivery_Controller_LoadBalancer_VirtualIpAddress";
const std::string kLB = R"({"id":3,"virtualServers":[
  {"id":76,"port":443,"allocation":50,"serviceGroups":[{"id":7,"routingMethodId":1,"routingTypeId":1,"services":[]}]},
  {"id":77,"port":80,"allocation":50,"serviceGroups":[{"id":8,"routingMethodId":1,"routingTypeId":1}]}]})";

TEST(LoadBalancerManager, WhatEachCallSends) {
  FakeAPI api;
  auto manager = NewLoadBalancerManager(api.Rest());
  const std::string p = "Network_Application_Delivery_Controller_LoadBalancer_";
  struct Case {
    std::string name;
    std::function<bool()> call;
    std::string verb, path, mask;
    json filter;
    std::string reply = "[]";
  };
  const std::string listMask = "mask[loadBalancerHardware[datacenter.name],billingItem.orderItem.order.id,ipAddress]";
  const Case cases[] = {
      {"list", [&] { return manager->GetLocalLoadBalancers("", 0, "").has_value(); }, "GET",
       FakeAPI::Path("Account", "getAdcLoadBalancers"), listMask, json::object()},
      {"list of an order", [&] { return manager->GetLocalLoadBalancers("", 12345, "").has_value(); }, "GET",
       FakeAPI::Path("Account", "getAdcLoadBalancers"), listMask,
       json{{"adcLoadBalancers", {{"billingItem", {{"orderItem", {{"order", {{"id", {{"operation", 12345}}}}}}}}}}}}},
      {"one, default mask", [&] { return manager->GetLocalLoadBalancer(3, "").has_value(); }, "GET",
       FakeAPI::Path(kVip, "getObject", 3), std::string("mask[") + kLoadBalancerDefaultMask + "]", nullptr, "{}"},
      {"one, id", [&] { return manager->GetLocalLoadBalancer(3, "id").has_value(); }, "GET",
       FakeAPI::Path(kVip, "getObject", 3), "id", nullptr, "{}"},
      {"delete service", [&] { return manager->DeleteService(5).has_value(); }, "DELETE",
       FakeAPI::Path(p + "Service", "deleteObject", 5), "", nullptr, "true"},
      {"delete group", [&] { return manager->DeleteServiceGroup(77).has_value(); }, "DELETE",
       FakeAPI::Path(p + "VirtualServer", "deleteObject", 77), "", nullptr, "true"},
      {"toggle", [&] { return manager->ToggleServiceStatus(5).has_value(); }, "GET",
       FakeAPI::Path(p + "Service", "toggleStatus", 5), "", nullptr, "true"},
      {"checks", [&] { return manager->GetHealthCheckTypes().has_value(); }, "GET",
       FakeAPI::Path(p + "Health_Check_Type", "getAllObjects"), "", nullptr},
      {"methods", [&] { return manager->GetRoutingMethods().has_value(); }, "GET",
       FakeAPI::Path(p + "Routing_Method", "getAllObjects"), "", nullptr},
      {"types", [&] { return manager->GetRoutingTypes().has_value(); }, "GET", FakeAPI::Path(p + "Routing_Type", "getAllObjects"),
       "", nullptr},
  };
  ExpectCallsSent(api, cases);
}

TEST(LoadBalancerManager, ProductsDatacentersOrdersAndCancellation) {
  FakeAPI api;
  auto manager = NewLoadBalancerManager(api.Rest());
  const std::string items = "/rest/v3.1/Dravine_Product_Package/0/getItems.json";
  api.Server.Route("GET", items, Reply{200, {}, R"([{"id":1},{"id":2,"description":"Load Balancer 250"}])"});
  auto packages = manager->GetLBPackages();
  ASSERT_TRUE(packages.has_value());
  ASSERT_EQ(packages->size(), 1u);
  EXPECT_EQ(api.Last().Filter, (json{{"items", {{"description", {{"operation", "*= Load Balancer"}}}}}}));
  api.Server.Route("GET", items, Reply{200, {}, "[]"});
  EXPECT_EQ(manager->GetLBPackages().error().Text(), "No product item found for load balancer");

  api.Server.Route("GET", FakeAPI::Path("Location", "getDatacenters"),
                   Reply{200, {}, R"([{"id":1},{"id":1000,"name":"ams01"},{"id":1234,"name":"dal13"}])"});
  EXPECT_EQ(manager->GetLocation("dal13").value_or(0), 1234);
  EXPECT_EQ(manager->GetLocation("DAL13").error().Text(), "No data center is found with name DAL13");
  api.Server.Route("POST", FakeAPI::Path("Product_Order", "placeOrder"), Reply{200, {}, R"({"orderId":2})"});
  ASSERT_TRUE(manager->AddLocalLoadBalancer(99, "dal13").has_value());
  EXPECT_EQ(api.Last().Parameters,
            (json{{{"complexType", "Dravine_Container_Product_Order_Network_LoadBalancer"}, {"packageId", 0},
                   {"location", "1234"}, {"quantity", 1}, {"prices", {{{"id", 99}}}}},
                  false}));

  api.Server.Route("GET", FakeAPI::Path(kVip, "getBillingItem", 3), Reply{200, {}, R"({"id":30})"});
  api.Server.Route("GET", FakeAPI::Path("Billing_Item", "cancelService", 30), Reply{200, {}, "true"});
  ASSERT_TRUE(manager->CancelLoadBalancer(3).has_value());
  api.Server.Route("GET", FakeAPI::Path(kVip, "getBillingItem", 3), Reply{200, {}, "{}"});
  EXPECT_EQ(manager->CancelLoadBalancer(3).error().Text(), "No billing item is found with load balancer with ID: 3");
}

TEST(LoadBalancerManager, ServiceGroups) {
  FakeAPI api;
  auto manager = NewLoadBalancerManager(api.Rest());
  api.Server.Route("GET", FakeAPI::Path(kVip, "getObject", 3), Reply{200, {}, kLB});
  api.Server.Route("PUT", FakeAPI::Path(kVip, "editObject", 3), Reply{200, {}, "true"});
  ASSERT_TRUE(manager->AddServiceGroup(3, {}).has_value());
  const json sent = api.Last().Parameters[0];
  ASSERT_EQ(sent["virtualServers"].size(), 3u);
  EXPECT_EQ(sent["virtualServers"][2], (json{{"allocation", 100}, {"port", 80},
                                             {"serviceGroups", {{{"routingMethodId", 10}, {"routingTypeId", 2}}}}}));

  ServiceGroupOptions change;
  change.Port = 8080;
  change.RoutingMethodId = 4;
  ASSERT_TRUE(manager->EditServiceGroup(3, 77, change).has_value());
  const json edited = api.Last().Parameters[0]["virtualServers"];
  EXPECT_EQ(edited[1]["port"], 8080);
  EXPECT_EQ(edited[1]["allocation"], 50);
  EXPECT_EQ(edited[1]["serviceGroups"][0]["routingMethodId"], 4);
  EXPECT_EQ(edited[0]["port"], 443);

  const std::size_t before = api.Count();
  EXPECT_EQ(manager->EditServiceGroup(3, 99, change).error().Text(), "Service group is 99 not found.");
  EXPECT_EQ(api.Count(), before + 1);  // read only

  const std::string servers = FakeAPI::Path(kVip, "getVirtualServers", 3);
  api.Server.Route("GET", servers, Reply{200, {}, R"([{"id":77,"serviceGroups":[{"id":8}]}])"});
  api.Server.Route("GET", FakeAPI::Path("Network_Application_Delivery_Controller_LoadBalancer_Service_Group", "kickAllConnections", 8),
                   Reply{200, {}, "true"});
  ASSERT_TRUE(manager->ResetServiceGroup(3, 77).has_value());
  auto requests = api.Server.Requests();
  EXPECT_EQ(testing::Decode(requests[requests.size() - 2]).Filter, (json{{"virtualServers", {{"id", {{"operation", 77}}}}}}));
  api.Server.Route("GET", servers, Reply{200, {}, "[]"});
  EXPECT_EQ(manager->ResetServiceGroup(3, 77).error().Text(), "No virtual server is found.");
  api.Server.Route("GET", servers, Reply{200, {}, R"([{"id":77}])"});
  EXPECT_EQ(manager->ResetServiceGroup(3, 77).error().Text(), "No service group is found.");
}

TEST(LoadBalancerManager, Services) {
  FakeAPI api;
  auto manager = NewLoadBalancerManager(api.Rest());
  api.Server.Route("GET", FakeAPI::Path(kVip, "getObject", 3), Reply{200, {}, kLB});
  api.Server.Route("PUT", FakeAPI::Path(kVip, "editObject", 3), Reply{200, {}, "true"});
  ServiceOptions add;
  add.IPAddressId = 555;
  ASSERT_TRUE(manager->AddService(3, 76, add).has_value());
  EXPECT_EQ(api.Last().Parameters[0]["virtualServers"][0]["serviceGroups"][0]["services"],
            (json{{{"enabled", 1}, {"port", 80}, {"ipAddressId", 555}, {"healthChecks", {{{"healthCheckTypeId", 21}}}},
                   {"groupReferences", {{{"weight", 1}}}}}}));
  add.Enabled = false;
  ASSERT_TRUE(manager->AddService(3, 77, add).has_value());
  EXPECT_EQ(api.Last().Parameters[0]["virtualServers"][1]["serviceGroups"][0]["services"][0]["enabled"], 0);
  std::size_t before = api.Count();
  EXPECT_EQ(manager->AddService(3, 99, add).error().Text(), "Service group is 99 not found.");
  EXPECT_EQ(api.Count(), before + 1);  // nothing sent back

  const std::string servers = FakeAPI::Path(kVip, "getVirtualServers", 3);
  // The service sits in the second group of the second virtual server.
  api.Server.Route("GET", servers, Reply{200, {}, R"([{"id":76,"serviceGroups":[{"services":[{"id":1,"port":80}]}]},
      {"id":77,"serviceGroups":[{"services":[]},{"services":[{"id":5,"enabled":1,"port":80,"ipAddressId":9,
        "healthChecks":[{"healthCheckTypeId":21}],"groupReferences":[{"weight":2}]}]}]}])"});
  ServiceOptions port;
  port.Port = 8443;
  ASSERT_TRUE(manager->EditService(3, 5, port).has_value());
  auto requests = api.Server.Requests();
  EXPECT_EQ(testing::Decode(requests[requests.size() - 2]).Filter,
            (json{{"virtualServers", {{"serviceGroups", {{"services", {{"id", {{"operation", 5}}}}}}}}}}));
  const json service = api.Last().Parameters[0]["virtualServers"][1]["serviceGroups"][1]["services"][0];
  EXPECT_EQ(service, (json{{"id", 5}, {"enabled", 1}, {"port", 8443}, {"ipAddressId", 9},
                           {"healthChecks", {{{"healthCheckTypeId", 21}}}}, {"groupReferences", {{{"weight", 2}}}}}));
  EXPECT_EQ(api.Last().Parameters[0].size(), 1u);  // only the virtual servers

  before = api.Count();
  EXPECT_EQ(manager->EditService(3, 6, port).error().Text(), "Service 6 is not found.");
  api.Server.Route("GET", servers, Reply{200, {}, "[]"});
  EXPECT_EQ(manager->EditService(3, 5, port).error().Text(), "No virtual server is found.");
  EXPECT_EQ(api.Count(), before + 2);  // reads only
}

}  // namespace
}  // namespace managers
