// Tests of the IPsec manager against a fake API on 127.0.0.1: subnet calls, context look-ups,
// translations, the settings update, orders and cancellation.
#include "plugins/dravine/managers/ipsec.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "fake_api.hpp"
#include "infra/dv/dv.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::FakeAPI;

const std::string kCtx = "Network_Tunnel_Module_Context";
const std::string kContexts = FakeAPI::Path("Account", "getNetworkTunnelContexts");

TEST(IPSECManager, SubnetCalls) {
  FakeAPI api;
  auto manager = NewIPSECManager(api.Rest());
  struct Case {
    std::function<errs::Result<>()> call;
    std::string method;
  };
  const Case cases[] = {
      {[&] { return manager->AddInternalSubnet(4, 9); }, "addPrivateSubnetToNetworkTunnel"},
      {[&] { return manager->AddRemoteSubnet(4, 9); }, "addCustomerSubnetToNetworkTunnel"},
      {[&] { return manager->AddServiceSubnet(4, 9); }, "addServiceSubnetToNetworkTunnel"},
      {[&] { return manager->RemoveInternalSubnet(4, 9); }, "removePrivateSubnetFromNetworkTunnel"},
      {[&] { return manager->RemoveRemoteSubnet(4, 9); }, "removeCustomerSubnetFromNetworkTunnel"},
      {[&] { return manager->DeleteRemoteSubnet(4, 9); }, "removeCustomerSubnetFromNetworkTunnel"},
      {[&] { return manager->RemoveServiceSubnet(4, 9); }, "removeServiceSubnetFromNetworkTunnel"},
      {[&] { return manager->RemoveTranslation(4, 9); }, "deleteAddressTranslation"},
  };
  for (const auto& c : cases) {
    api.Server.Route("POST", FakeAPI::Path(kCtx, c.method, 4), Reply{200, {}, "true"});
    ASSERT_TRUE(c.call().has_value()) << c.method;
    EXPECT_EQ(api.Last().Path, FakeAPI::Path(kCtx, c.method, 4));
    EXPECT_EQ(api.Last().Parameters, json{9}) << c.method;
  }
  api.Server.Route("GET", FakeAPI::Path(kCtx, "applyConfigurationsToDevice", 4), Reply{200, {}, "true"});
  ASSERT_TRUE(manager->ApplyConfiguration(4).has_value());
  api.Server.Route("POST", FakeAPI::Path("Network_Customer_Subnet", "createObject"), Reply{200, {}, R"({"id":3})"});
  ASSERT_TRUE(manager->CreateRemoteSubnet(77, "10.0.0.0", 24).has_value());
  EXPECT_EQ(api.Last().Parameters, (json{{{"accountId", 77}, {"networkIdentifier", "10.0.0.0"}, {"cidr", 24}}}));
  api.Server.Route("POST", FakeAPI::Path(kCtx, "createAddressTranslation", 4), Reply{200, {}, R"({"id":5})"});
  ASSERT_TRUE(manager->CreateTranslation(4, "10.1.1.1", "192.168.1.1", "").has_value());
  EXPECT_EQ(api.Last().Parameters,
            (json{{{"internalIpAddress", "10.1.1.1"}, {"customerIpAddress", "192.168.1.1"}, {"notes", ""}}}));
}

TEST(IPSECManager, ContextsAndTranslations) {
  FakeAPI api;
  auto manager = NewIPSECManager(api.Rest());
  api.Server.Route("GET", kContexts, Reply{200, {}, "[]"});
  auto missing = manager->GetTunnelContext(4, "");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().Text(), "Dravine_Exception_ObjectNotFound: Unable to find object with id 4");
  // The API's not-found kind, as the commands test it (frame::IsNotFound), not only its words.
  EXPECT_TRUE(missing.error().Is<dv::ObjectNotFoundError>());
  EXPECT_EQ(api.Last().Mask, std::string("mask[") + kTunnelContextDefaultMask + "]");
  EXPECT_EQ(api.Last().Filter, (json{{"networkTunnelContexts", {{"id", {{"operation", 4}}}}}}));
  ASSERT_TRUE(manager->GetTunnelContexts(0, "id").has_value());
  EXPECT_EQ(api.Last().Filter, nullptr);
  ASSERT_TRUE(manager->GetTunnelContexts(12, "").has_value());
  EXPECT_EQ(api.Last().Filter,
            (json{{"networkTunnelContexts", {{"billingItem", {{"orderItem", {{"order", {{"id", {{"operation", 12}}}}}}}}}}}}));

  api.Server.Route("GET", kContexts, Reply{200, {}, R"([{"id":4,"addressTranslations":[
      {"id":1,"internalIpAddressId":10,"customerIpAddressId":20,"notes":"n",
       "internalIpAddressRecord":{"ipAddress":"10.1.1.1"},"customerIpAddressRecord":{"ipAddress":"192.168.1.1"}},
      {"id":2,"customerIpAddress":"1.1.1.1"}]}])"});
  auto translations = manager->GetTranslations(4);
  ASSERT_TRUE(translations.has_value());
  ASSERT_EQ(translations->size(), 2u);
  EXPECT_EQ((*translations)[0].internalIpAddress, "10.1.1.1");
  EXPECT_EQ((*translations)[0].customerIpAddressRecord.get(), nullptr);
  EXPECT_EQ((*translations)[1].customerIpAddress, "1.1.1.1");
  EXPECT_EQ(api.Last().Mask, "mask[addressTranslations[customerIpAddressRecord,internalIpAddressRecord]]");
  auto noTranslation = manager->GetTranslation(4, 3);
  ASSERT_FALSE(noTranslation.has_value());
  EXPECT_EQ(noTranslation.error().Text(), "Dravine_Exception_ObjectNotFound: Unable to find object with id 3");
  EXPECT_TRUE(noTranslation.error().Is<dv::ObjectNotFoundError>());

  api.Server.Route("POST", FakeAPI::Path(kCtx, "editAddressTranslation", 4), Reply{200, {}, R"({"id":1})"});
  ASSERT_TRUE(manager->UpdateTranslation(4, 1, "", "172.16.0.1", "").has_value());
  EXPECT_EQ(api.Last().Parameters, (json{{{"id", 1}, {"internalIpAddress", "10.1.1.1"}, {"internalIpAddressId", 10},
                                          {"customerIpAddress", "172.16.0.1"}, {"notes", "n"}}}));
}

TEST(IPSECManager, SettingsUpdateSendsAGivenZero) {
  FakeAPI api;
  auto manager = NewIPSECManager(api.Rest());
  api.Server.Route("GET", kContexts, Reply{200, {}, R"([{"id":4,"name":"t","phaseTwoPerfectForwardSecrecy":1,"phaseOneKeylife":3600}])"});
  api.Server.Route("PUT", FakeAPI::Path(kCtx, "editObject", 4), Reply{200, {}, "true"});
  TunnelSettings settings;
  settings.FriendlyName = "office";
  settings.PhaseTwoPerfectForwardSecrecy = 0;
  auto sent = manager->UpdateTunnelContext(4, settings);
  ASSERT_TRUE(sent.has_value()) << sent.error().Text();
  EXPECT_EQ(api.Last().Parameters, (json{{{"id", 4}, {"name", "t"}, {"friendlyName", "office"},
                                          {"phaseTwoPerfectForwardSecrecy", 0}, {"phaseOneKeylife", 3600}}}));
  EXPECT_EQ(sent->phaseTwoPerfectForwardSecrecy, 0);
}

TEST(IPSECManager, OrdersAndCancellation) {
  FakeAPI api;
  auto manager = NewIPSECManager(api.Rest());
  const std::string items = "/rest/v3.1/Dravine_Product_Package/0/getItems.json";
  const std::string datacenters = FakeAPI::Path("Location_Datacenter", "getDatacenters");
  api.Server.Route("GET", items, Reply{200, {}, R"([{"prices":[{"id":31}]}])"});
  api.Server.Route("GET", datacenters, Reply{200, {}, R"([{"id":1,"name":"dal1"},{"id":138124,"name":"dal13"}])"});
  api.Server.Route("POST", FakeAPI::Path("Product_Order", "placeOrder"), Reply{200, {}, R"({"orderId":6})"});
  ASSERT_TRUE(manager->OrderTunnelContext("dal13").has_value());
  EXPECT_EQ(api.Last().Parameters,
            (json{{{"complexType", "Dravine_Container_Product_Order_Network_Tunnel_Ipsec"}, {"packageId", 0},
                   {"location", "138124"}, {"quantity", 1}, {"prices", {{{"id", 31}}}}},
                  false}));
  auto requests = api.Server.Requests();
  EXPECT_EQ(testing::Decode(requests[1]).Filter, (json{{"name", {{"operation", "dal13"}}}}));
  EXPECT_EQ(testing::Decode(requests[1]).Mask, "mask[longName,id,name]");
  const std::size_t before = api.Count();
  EXPECT_EQ(manager->OrderTunnelContext("par01").error().Text(), "Invalid datacenter name specified.");
  api.Server.Route("GET", items, Reply{200, {}, "[]"});
  EXPECT_EQ(manager->OrderTunnelContext("dal13").error().Text(), "Failed to find product package for this IPSEC.");
  EXPECT_EQ(api.Count() - before, 3u);  // no order

  api.Server.Route("GET", kContexts, Reply{200, {}, R"([{"id":4,"billingItem":{"id":40}}])"});
  api.Server.Route("POST", FakeAPI::Path("Billing_Item", "cancelItem", 40), Reply{200, {}, "true"});
  ASSERT_TRUE(manager->CancelTunnelContext(4, false, "done").has_value());
  EXPECT_EQ(api.Last().Parameters, (json{false, true, "done", ""}));
  api.Server.Route("GET", kContexts, Reply{200, {}, R"([{"id":4}])"});
  EXPECT_EQ(manager->CancelTunnelContext(4, false, "").error().Text(), "No billing item is found to cancel.");
}

}  // namespace
}  // namespace managers
