// End-to-end runs of the dv network commands (vlan, globalip, subnet, securitygroup) through the client
// against a fake infrastructure API on 127.0.0.1: exact output, exit codes and the requests sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/dv_fixture.hpp"

namespace dv_network_e2e {

using nlohmann::json;
using test_support::Reply;

// The first cell of every line after the header: the ids of a listing, in printed order.
std::vector<std::string> firstColumn(const std::string& out) {
  std::vector<std::string> ids;
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream cells(line);
    std::string first;
    cells >> first;
    ids.push_back(first);
  }
  return ids;
}

const char* kNotFound =
    R"({"error":"Unable to find object with id of '7'.","code":"Dravine_Exception_ObjectNotFound"})";
const char* kNotFoundText = "Dravine_Exception_ObjectNotFound: Unable to find object with id of '7'. (HTTP 404)";
const std::string kItems = "/rest/v3.1/Dravine_Product_Package/0/getItems.json";
const char* kDenied = R"({"error":"Access denied.","code":"Dravine_Exception_Public"})";
const char* kDeniedText = "Dravine_Exception_Public: Access denied. (HTTP 500)";

class DvNetworkTest : public dv_testing::DvSessionTest {
 protected:
  void Serve(const std::string& verb, const std::string& path, const std::string& body, int status = 200) {
    server_.Route(verb, path, Reply{status, {}, body});
  }
};

// ---- VLANs ---------------------------------------------------------------------------------------

const char* kVlans = R"([
  {"id":30,"vlanNumber":900,"name":"alpha","networkSpace":"PUBLIC","firewallInterfaces":[{},{}],
   "primaryRouter":{"hostname":"fcr01a.dal13","datacenter":{"name":"dal13"}},"hardwareCount":0,
   "totalPrimaryIpAddressCount":9},
  {"id":10,"name":"zeta","networkSpace":"PRIVATE","firewallInterfaces":[{}],
   "primaryRouter":{"hostname":"bcr01a.ams01","datacenter":{"name":"ams01"}},"hardwareCount":7,
   "virtualGuestCount":1,"totalPrimaryIpAddressCount":3},
  {"id":20,"vlanNumber":1200,"firewallInterfaces":[],"hardwareCount":2,"virtualGuestCount":5,
   "totalPrimaryIpAddressCount":1}
])";

TEST_F(DvNetworkTest, VlanListPrintsTheTableAndSendsTheFilters) {
  Serve("GET", Path("Account", "getNetworkVlans"), kVlans);
  const auto result = Run({"dv", "vlan", "list", "-d", "dal13", "-n", "900", "--name", "alpha", "--order", "5"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(
      result.out,
      "ID   number   name    firewall   network_space   primary_router   hardware   virtual_servers   public_ips   \n"
      "30   900      alpha   Yes        PUBLIC          fcr01a.dal13     0          -                 9   \n"
      "10   -        zeta    Yes        PRIVATE         bcr01a.ams01     7          1                 3   \n"
      "20   1200     -       No         -                                2          5                 1   \n");
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Verb, "GET");
  EXPECT_EQ(calls[0].Mask,
            "mask[id,vlanNumber,name,firewallInterfaces,primaryRouter[id,fullyQualifiedDomainName,datacenter.name,"
            "hostname],hardwareCount,networkSpace,subnetCount,virtualGuestCount,totalPrimaryIpAddressCount]");
  EXPECT_EQ(calls[0].Filter,
            json::parse(R"({"networkVlans":{"billingItem":{"orderItem":{"order":{"id":{"operation":5}}}},
    "name":{"operation":"alpha"},"primaryRouter":{"datacenter":{"name":{"operation":"dal13"}}},
    "vlanNumber":{"operation":"900"}}})"));
}

TEST_F(DvNetworkTest, VlanListSortsByEveryKey) {
  Serve("GET", Path("Account", "getNetworkVlans"), kVlans);
  using Ids = std::vector<std::string>;
  const std::pair<std::string, Ids> cases[] = {
      {"", {"30", "10", "20"}},           {"id", {"10", "20", "30"}},
      {"ID", {"10", "20", "30"}},         {"number", {"10", "30", "20"}},  // no number first
      {"name", {"20", "30", "10"}},       {"firewall", {"20", "10", "30"}},
      {"datacenter", {"20", "10", "30"}},  // no primary router first
      {"hardware", {"30", "20", "10"}},   {"virtual_servers", {"30", "10", "20"}},
      {"public_ips", {"20", "10", "30"}},
  };
  for (const auto& [key, ids] : cases) {
    const auto result = Run({"dv", "vlan", "list", "--sortby", key});
    ASSERT_EQ(result.exitCode, 0) << key << result.err;
    EXPECT_EQ(firstColumn(result.out), ids) << key;
  }
}

TEST_F(DvNetworkTest, VlanListRefusesAnUnknownSortKeyAfterTheRequest) {
  Serve("GET", Path("Account", "getNetworkVlans"), kVlans);
  auto result = Run({"dv", "vlan", "list", "--sortby", "Number"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Incorrect Usage: --sortby Number is not supported.\n");
  EXPECT_EQ(Calls().size(), 1u);

  Serve("GET", Path("Account", "getNetworkVlans"), kDenied, 500);
  result = Run({"dv", "vlan", "list", "--sortby", "Number"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, std::string("Failed to list VLANs on your account.\n") + kDeniedText + "\n");
}

TEST_F(DvNetworkTest, VlanListOfNoVlansPrintsTheHeader) {
  Serve("GET", Path("Account", "getNetworkVlans"), "[]");
  const auto result = Run({"dv", "vlan", "list"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(
      result.out,
      "ID   number   name   firewall   network_space   primary_router   hardware   virtual_servers   public_ips   \n");
}

const char* kVlan = R"({"id":7,"vlanNumber":1200,"firewallInterfaces":[],
  "primaryRouter":{"datacenterName":"dal13","fullyQualifiedDomainName":"fcr01a.dal13.example.com"},
  "subnets":[{"id":51,"networkIdentifier":"10.0.0.0","netmask":"255.255.255.192","gateway":"10.0.0.1",
              "subnetType":"PRIMARY","usableIpAddressCount":61.9},{"id":52}],
  "virtualGuests":[{"hostname":"web1","domain":"example.com","primaryIpAddress":"169.1.1.1",
                    "primaryBackendIpAddress":"10.0.0.5"}],
  "hardware":[]})";

TEST_F(DvNetworkTest, VlanDetailNestsItsTables) {
  Serve("GET", Path("Network_Vlan", "getObject", 7), kVlan);
  auto result = Run({"dv", "vlan", "detail", "007"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Name              Value   \n"
            "id                7   \n"
            "number            1200   \n"
            "datacenter        dal13   \n"
            "primary_router    fcr01a.dal13.example.com   \n"
            "firewall          No   \n"
            "subnets           ID   identifier   netmask           gateway    type      usable_ips      \n"
            "                  51   10.0.0.0     255.255.255.192   10.0.0.1   PRIMARY   61      \n"
            "                  52   -            -                 -          -         -      \n"
            "                     \n"
            "virtual servers   hostname   domain        public_ip   private_ip      \n"
            "                  web1       example.com   169.1.1.1   10.0.0.5      \n"
            "                     \n"
            "hardware          none   \n");
  EXPECT_EQ(Calls()[0].Mask,
            "mask[id,vlanNumber,primaryRouter[datacenterName,fullyQualifiedDomainName],firewallInterfaces,subnets[id,"
            "networkIdentifier,netmask,gateway,subnetType,usableIpAddressCount],virtualGuests[hostname,domain,"
            "primaryIpAddress,primaryBackendIpAddress],hardware[hostname,domain,primaryIpAddress,"
            "primaryBackendIpAddress]]");

  result = Run({"dv", "vlan", "detail", "7", "--no-vs", "--no-hardware"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Name             Value   \n"
            "id               7   \n"
            "number           1200   \n"
            "datacenter       dal13   \n"
            "primary_router   fcr01a.dal13.example.com   \n"
            "firewall         No   \n"
            "subnets          ID   identifier   netmask           gateway    type      usable_ips      \n"
            "                 51   10.0.0.0     255.255.255.192   10.0.0.1   PRIMARY   61      \n"
            "                 52   -            -                 -          -         -      \n"
            "                    \n");

  Serve("GET", Path("Network_Vlan", "getObject", 7), R"({"id":7})");
  result = Run({"dv", "vlan", "detail", "7"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Name              Value   \n"
            "id                7   \n"
            "number            -   \n"
            "firewall          No   \n"
            "subnets           none   \n"
            "virtual servers   none   \n"
            "hardware          none   \n");
}

TEST_F(DvNetworkTest, VlanIdentifierChecks) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"dv", "vlan", "detail", "12", "13"}, "Incorrect Usage: This command requires one argument.\n"},
      {{"dv", "vlan", "detail"}, "Incorrect Usage: This command requires one argument.\n"},
      {{"dv", "vlan", "detail", "12x"}, "Incorrect Usage: The VLAN ID has to be a positive integer.\n"},
      {{"dv", "vlan", "edit", "0x1", "-n", "a"}, "Incorrect Usage: The VLAN ID has to be a positive integer.\n"},
      {{"dv", "vlan", "edit", "12"}, "Incorrect Usage: [-n|--name] is required.\n"},
      {{"dv", "vlan", "cancel", "-f", "99999999999999999999"},
       "Incorrect Usage: The VLAN ID has to be a positive integer.\n"},
  };
  for (const auto& c : cases) {
    const auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, 1) << c.args.back();
    EXPECT_EQ(result.err, c.err) << c.args.back();
  }
  EXPECT_TRUE(Calls().empty());
}

TEST_F(DvNetworkTest, VlanCreateRefusalsNameTheOptionsCommand) {
  const std::string hint =
      "\nRun '" + test_support::ClientExecutable() + " dv vlan options' to check available options.\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"dv", "vlan", "create", "-r", "bcr01a.dal13", "-t", "public", "-f"},
       "Incorrect Usage: [-r|--router] is not allowed with [-d|--datacenter] or [-t|--vlan-type]." + hint},
      {{"dv", "vlan", "create", "-d", "dal13", "-t", "Public", "-f"},
       "Incorrect Usage: [-t|--vlan-type] is required, must be either public or private." + hint},
      {{"dv", "vlan", "create", "-t", "public", "-f"},
       "Incorrect Usage: [-d|--datacenter] and [-t|--vlan-type] are required." + hint},
  };
  for (const auto& c : cases) {
    const auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, c.err);
  }
  EXPECT_TRUE(Calls().empty());
}

TEST_F(DvNetworkTest, VlanCreateAsksThenOrders) {
  // Declined: nothing is sent.
  auto result = Run({"dv", "vlan", "create", "-d", "dal13", "-t", "private"}, "n\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "This action will incur charges on your account. Continue?> n\nAborted.\n");
  EXPECT_TRUE(Calls().empty());

  Serve("GET", Path("Location_Datacenter", "getDatacenters"), R"([{"id":1441195,"name":"dal13"}])");
  Serve("GET", kItems,
        R"([{"id":1,"keyName":"PRIVATE_NETWORK_VLAN","prices":[{"id":2001,"locationGroupId":5},{"id":2002}]}])");
  Serve("POST", Path("Product_Order", "placeOrder"), R"({"orderId":9876})");
  result = Run({"dv", "vlan", "create", "-d", "dal13", "-t", "private", "-n", "back"}, "yes\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "This action will incur charges on your account. Continue?> yes\nOK\nThe order 9876 was placed.\n");
  const auto order = Calls().back();
  EXPECT_EQ(order.Path, Path("Product_Order", "placeOrder"));
  EXPECT_EQ(order.Parameters, json::parse(R"([{"complexType":"Dravine_Container_Product_Order_Network_Vlan",
    "hostnameRouter":"","location":"1441195","name":"back","packageId":0,"prices":[{"id":2002}],"quantity":1},false])"));
}

TEST_F(DvNetworkTest, VlanEditAndCancel) {
  Serve("PUT", Path("Network_Vlan", "editObject", 12), "true");
  auto result = Run({"dv", "vlan", "edit", "12", "-n", ""});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nVLAN 12 was updated.\n");
  EXPECT_EQ(Calls().back().Parameters, json::parse(R"([{"name":""}])"));

  Serve("GET", Path("Network_Vlan", "getObject", 7), R"({"id":7,"billingItem":{"id":555}})");
  Serve("GET", Path("Billing_Item", "cancelService", 555), "true");
  result = Run({"dv", "vlan", "cancel", "-f", "007"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nVLAN 7 was cancelled.\n");
  EXPECT_EQ(Calls().back().Path, Path("Billing_Item", "cancelService", 555));

  // Declined: no request after the question.
  const auto before = Calls().size();
  result = Run({"dv", "vlan", "cancel", "7"}, "no\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "This will cancel the VLAN: 7 and cannot be undone. Continue?> no\nAborted.\n");
  EXPECT_EQ(Calls().size(), before);

  // An answer that is neither yes nor no.
  result = Run({"dv", "vlan", "cancel", "7"}, "maybe\n");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(Calls().size(), before);
}

TEST_F(DvNetworkTest, VlanCancelTellsAMissingVlanApart) {
  Serve("GET", Path("Network_Vlan", "getObject", 7), kNotFound, 404);
  auto result = Run({"dv", "vlan", "cancel", "-f", "7"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, std::string("Unable to find VLAN with ID 7.\n") + kNotFoundText + "\n");

  Serve("GET", Path("Network_Vlan", "getObject", 7), kDenied, 500);
  result = Run({"dv", "vlan", "cancel", "-f", "7"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, std::string("Failed to cancel VLAN 7.\n") + kDeniedText + "\n");
}

TEST_F(DvNetworkTest, VlanOptionsListsDatacentersByNameAndWarnsOfAFailedRouterLookup) {
  Serve("GET", Path("Location_Datacenter", "getDatacenters"),
        R"([{"id":3,"name":"dal13"},{"id":1,"name":"wdc07"},{"id":2,"name":"ams01"}])");
  Serve("GET", Path("Location_Datacenter", "getHardwareRouters", 3),
        R"([{"hostname":"fcr01a"},{"hostname":"bcr01a"}])");
  Serve("GET", Path("Location_Datacenter", "getHardwareRouters", 2), R"([{"hostname":"bcr02a"}])");
  Serve("GET", Path("Location_Datacenter", "getHardwareRouters", 1), kDenied, 500);
  const auto result = Run({"dv", "vlan", "options"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "name           value   \n"
            "VLAN type      public,private   \n"
            "datacenters    ams01,dal13,wdc07   \n"
            "subnet size    8,16,32   \n"
            "routers        datacenter   hostname      \n"
            "               ams01        bcr02a      \n"
            "               dal13        fcr01a,bcr01a      \n"
            "               wdc07              \n"
            "                  \n");
  EXPECT_EQ(result.err, std::string("Could not list the routers of datacenter wdc07: ") + kDeniedText + "\n");
  EXPECT_EQ(Calls().size(), 4u);
}

TEST_F(DvNetworkTest, VlanOptionsWithoutDatacenters) {
  Serve("GET", Path("Location_Datacenter", "getDatacenters"), "[]");
  auto result = Run({"dv", "vlan", "options"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "name           value   \n"
            "VLAN type      public,private   \n"
            "datacenters       \n"
            "subnet size    8,16,32   \n"
            "routers        datacenter   hostname      \n"
            "                  \n");

  Serve("GET", Path("Location_Datacenter", "getDatacenters"), kDenied, 500);
  result = Run({"dv", "vlan", "options"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, std::string("Failed to list datacenters.\n") + kDeniedText + "\n");
}

// ---- Global IPs ----------------------------------------------------------------------------------

TEST_F(DvNetworkTest, GlobalIpListShowsTargets) {
  Serve("GET", Path("Account", "getGlobalIpRecords"), R"([
    {"id":1,"ipAddress":{"ipAddress":"5.5.5.1"},
     "destinationIpAddress":{"ipAddress":"10.0.0.9","virtualGuest":{"fullyQualifiedDomainName":"web1.example.com"}}},
    {"id":2,"ipAddress":{"ipAddress":"5.5.5.2"},
     "destinationIpAddress":{"ipAddress":"10.0.0.8","hardware":{"fullyQualifiedDomainName":"db1.example.com"}}},
    {"id":3,"ipAddress":{},"destinationIpAddress":{"ipAddress":"10.0.0.7"}},
    {"id":4}
  ])");
  auto result = Run({"dv", "globalip", "list"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "ID   ip        assigned   target   \n"
            "1    5.5.5.1   Yes        10.0.0.9(web1.example.com)   \n"
            "2    5.5.5.2   Yes        10.0.0.8(db1.example.com)   \n"
            "3    -         Yes        10.0.0.7   \n"
            "4              No         None   \n");

  EXPECT_EQ(Calls().back().Mask,
            "mask[id,ipAddress,destinationIpAddress[ipAddress,virtualGuest.fullyQualifiedDomainName,"
            "hardware.fullyQualifiedDomainName]]");
  EXPECT_TRUE(Calls().back().Filter.is_null());

  Serve("GET", Path("Account", "getGlobalIpv6Records"), "[]");
  result = Run({"dv", "globalip", "list", "--v6", "--order", "77"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Calls().back().Filter,
            json::parse(R"({"globalIpv6Records":{"billingItem":{"orderItem":{"order":{"id":{"operation":77}}}}}})"));
}

TEST_F(DvNetworkTest, GlobalIpListRefusesBothVersionsBeforeAnyRequest) {
  const auto result = Run({"dv", "globalip", "list", "--v4", "--v6"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Incorrect Usage: [--v4] is not allowed with [--v6].\n");
  EXPECT_TRUE(Calls().empty());
}

const char* kGlobalItems = R"([
  {"id":1,"capacity":0,"description":"Global IPv6","itemCategory":{"categoryCode":"global_ipv6"},"prices":[{"id":611}]},
  {"id":2,"capacity":0,"description":"Global IPv4","itemCategory":{"categoryCode":"global_ipv4"},"prices":[{"id":411}]},
  {"id":3,"capacity":4,"description":"4 Portable Public IP Addresses",
   "itemCategory":{"categoryCode":"sov_sec_ip_addresses_pub"},"prices":[{"id":104}]}
])";

TEST_F(DvNetworkTest, GlobalIpCreatePrintsTheCostTable) {
  Serve("GET", kItems, kGlobalItems);
  Serve("POST", Path("Product_Order", "placeOrder"), R"({"orderId":321,"orderDetails":{"prices":[
    {"recurringFee":"1.5","item":{"description":"Global IPv4"}},{"recurringFee":2,"item":{"description":"Routing"}}]}})");
  auto result = Run({"dv", "globalip", "create", "-f"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "OK\n"
            "Order 321 was placed.\n"
            "\n"
            "item                 cost   \n"
            "Global IPv4          1.50   \n"
            "Routing              2.00   \n"
            "Total monthly cost   3.50   \n");
  EXPECT_EQ(Calls().back().Parameters, json::parse(R"([{"complexType":"Dravine_Container_Product_Order_Network_Subnet",
    "packageId":0,"prices":[{"id":411}],"quantity":1},false])"));

  // --test verifies only, asks nothing and prints no table.
  Serve("POST", Path("Product_Order", "verifyOrder"), R"({"orderId":0})");
  const auto before = Calls().size();
  result = Run({"dv", "globalip", "create", "--test", "--v6"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nThe order is correct.\n");
  ASSERT_EQ(Calls().size(), before + 2);
  EXPECT_EQ(Calls().back().Path, Path("Product_Order", "verifyOrder"));
  EXPECT_EQ(Calls().back().Parameters[0]["prices"], json::parse(R"([{"id":611}])"));

  // A receipt without prices: the header alone.
  Serve("POST", Path("Product_Order", "placeOrder"), R"({"orderId":322})");
  result = Run({"dv", "globalip", "create", "--force"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "OK\n"
            "Order 322 was placed.\n"
            "\n"
            "item   cost   \n");

  // Declined: only the question.
  const auto asked = Calls().size();
  result = Run({"dv", "globalip", "create"}, "\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "This action will incur charges on your account. Continue?> \nAborted.\n");
  EXPECT_EQ(Calls().size(), asked);

  Serve("POST", Path("Product_Order", "placeOrder"), kDenied, 500);
  result = Run({"dv", "globalip", "create", "-f"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, std::string("Failed to add global IP.\n") + kDeniedText + "\n");
}

TEST_F(DvNetworkTest, GlobalIpAssignUnassignAndCancel) {
  Serve("POST", Path("Network_Subnet_IpAddress_Global", "route", 12), R"({"id":1})");
  auto result = Run({"dv", "globalip", "assign", "12", "10.0.0.1"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "OK\nThe transaction to modify a global IP route is created, routes will be updated in one or two "
            "minutes.\n");
  EXPECT_EQ(Calls().back().Parameters, json::parse(R"(["10.0.0.1"])"));

  Serve("GET", Path("Network_Subnet_IpAddress_Global", "unroute", 12), kDenied, 500);
  result = Run({"dv", "globalip", "unassign", "+12"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, std::string("Failed to unassign global IP 12.\n") + kDeniedText + "\n");

  struct Case {
    std::vector<std::string> args;
    std::string err;
  } refusals[] = {
      {{"dv", "globalip", "assign", "12"}, "Incorrect Usage: This command requires two arguments.\n"},
      {{"dv", "globalip", "assign", "x", "10.0.0.1"},
       "Incorrect Usage: The globalip ID has to be a positive integer.\n"},
      {{"dv", "globalip", "unassign"}, "Incorrect Usage: This command requires one argument.\n"},
      {{"dv", "globalip", "cancel", "1.5", "-f"}, "Incorrect Usage: The globalip ID has to be a positive integer.\n"},
  };
  const auto before = Calls().size();
  for (const auto& c : refusals) {
    const auto refused = Run(c.args);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, c.err);
  }
  EXPECT_EQ(Calls().size(), before);

  Serve("GET", Path("Network_Subnet_IpAddress_Global", "getObject", 7), kNotFound, 404);
  result = Run({"dv", "globalip", "cancel", "7", "-f"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, std::string("Unable to find global IP with ID: 7.\n") + kNotFoundText + "\n");

  Serve("GET", Path("Network_Subnet_IpAddress_Global", "getObject", 7), R"({"id":7,"billingItem":{"id":70}})");
  Serve("GET", Path("Billing_Item", "cancelService", 70), "true");
  result = Run({"dv", "globalip", "cancel", "7"}, "y\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "This will cancel the IP address: 7 and cannot be undone. Continue?> y\nOK\nIP address 7 was cancelled.\n");
}

// ---- Subnets -------------------------------------------------------------------------------------

const char* kSubnets = R"([
  {"id":300,"networkIdentifier":"10.0.2.0","subnetType":"PRIMARY","datacenter":{"name":"dal13"},
   "networkVlan":{"id":12,"networkSpace":"PRIVATE"},"ipAddresses":[{"id":1},{"id":2}],"hardware":[{"id":1}],
   "virtualGuests":[]},
  {"id":100,"networkIdentifier":"169.1.0.0","subnetType":"SECONDARY_ON_VLAN","datacenter":{"name":"ams01"},
   "networkVlan":{"id":50,"networkSpace":"PUBLIC"},"ipAddresses":[{"id":3}],"hardware":[]},
  {"id":200,"networkIdentifier":"10.0.1.0","subnetType":"ADDITIONAL_PRIMARY","virtualGuests":[{"id":4},{"id":5}]},
  {"id":400,"datacenter":{},"networkVlan":{}}
])";

TEST_F(DvNetworkTest, SubnetListSortsAndSendsTheFilters) {
  Serve("GET", Path("Account", "getSubnets"), kSubnets);
  auto result = Run({"dv", "subnet", "list", "--v6", "--v4", "-d", "dal13", "--identifier", "10.0.2.0", "-t", "PRIMARY",
                     "--network-space", "PRIVATE", "--order", "8"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "ID    identifier   type                 network_space   datacenter   vlan_id   IPs   hardware   "
            "virtual_servers   \n"
            "100   169.1.0.0    SECONDARY_ON_VLAN    PUBLIC          ams01        50        1     0          0   \n"
            "200   10.0.1.0     ADDITIONAL_PRIMARY                                          0     0          2   \n"
            "300   10.0.2.0     PRIMARY              PRIVATE         dal13        12        2     1          0   \n"
            "400   -            -                    -               -            -         0     0          0   \n");
  EXPECT_EQ(Calls()[0].Mask,
            "mask[id,datacenter.name,hardware.id,ipAddresses.id,networkIdentifier,networkVlan[id,networkSpace],"
            "subnetType,virtualGuests.id]");
  EXPECT_EQ(Calls()[0].Filter, json::parse(R"({"subnets":{"billingItem":{"orderItem":{"order":{"id":{"operation":8}}}},
    "datacenter":{"name":{"operation":"dal13"}},"networkIdentifier":{"operation":"10.0.2.0"},
    "networkVlan":{"networkSpace":{"operation":"PRIVATE"}},"subnetType":{"operation":"PRIMARY"},
    "version":{"operation":4}}})"));

  using Ids = std::vector<std::string>;
  const std::pair<std::string, Ids> cases[] = {
      {"identifier", {"400", "200", "300", "100"}},
      {"type", {"400", "200", "300", "100"}},
      {"network_space", {"200", "400", "300", "100"}},
      {"datacenter", {"200", "400", "100", "300"}},
      {"vlan_id", {"200", "400", "300", "100"}},
      {"IPs", {"200", "400", "100", "300"}},
      {"hardware", {"200", "400", "100", "300"}},
      {"vs", {"100", "400", "300", "200"}},
      {"ID", {"100", "200", "300", "400"}},
      {"id", {"100", "200", "300", "400"}},
  };
  for (const auto& [key, ids] : cases) {
    result = Run({"dv", "subnet", "list", "--sortby", key});
    ASSERT_EQ(result.exitCode, 0) << key << result.err;
    EXPECT_EQ(firstColumn(result.out), ids) << key;
  }
  EXPECT_EQ(Calls().back().Filter, json::parse(R"({"subnets":{"subnetType":{"operation":"!= GLOBAL_IP"}}})"));

  const auto before = Calls().size();
  result = Run({"dv", "subnet", "list", "--sortby", "Type"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Incorrect Usage: --sortby Type is not supported.\n");
  EXPECT_EQ(Calls().size(), before + 1);
}

TEST_F(DvNetworkTest, SubnetDetailAndLookup) {
  Serve("GET", Path("Network_Subnet", "getObject", 5), R"({"id":5,"networkIdentifier":"10.0.0.0","cidr":26,
    "subnetType":"PRIMARY","gateway":"10.0.0.1","broadcastAddress":"10.0.0.63","datacenter":{"name":"dal13"},
    "networkVlan":{"id":12,"networkSpace":"PRIVATE"},"ipAddresses":[{"id":1},{"id":2},{"id":3}],
    "hardware":[{"hostname":"db1","domain":"example.com","primaryBackendIpAddress":"10.0.0.9"}]})");
  auto result = Run({"dv", "subnet", "detail", "5"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Name             Value   \n"
            "ID               5   \n"
            "identifier       10.0.0.0/26   \n"
            "subnet type      PRIMARY   \n"
            "network space    PRIVATE   \n"
            "gateway          10.0.0.1   \n"
            "broadcast        10.0.0.63   \n"
            "datacenter       dal13   \n"
            "usable ips       3   \n"
            "virtual guests   none   \n"
            "hardware         hostname   domain        public_ip   private_ip      \n"
            "                 db1        example.com   -           10.0.0.9      \n"
            "                    \n");

  EXPECT_EQ(Calls().back().Mask,
            "mask[id,broadcastAddress,cidr,datacenter.name,gateway,hardware[id,hostname,domain,primaryIpAddress,"
            "primaryBackendIpAddress],ipAddresses.id,networkIdentifier,networkVlan[id,networkSpace],subnetType,"
            "virtualGuests[id,hostname,domain,primaryIpAddress,primaryBackendIpAddress]]");

  Serve("GET", Path("Network_Subnet", "getObject", 6), R"({"id":6})");
  result = Run({"dv", "subnet", "detail", "6", "--no-vs", "--no-hardware"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Name         Value   \n"
            "ID           6   \n"
            "identifier   -/-   \n"
            "gateway      -   \n"
            "broadcast    -   \n"
            "usable ips   0   \n");

  Serve("POST", Path("Network_Subnet_IpAddress", "getByIpAddress"), "{}");
  result = Run({"dv", "subnet", "lookup", "10.9.9.9"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "IP address 10.9.9.9 is not found.\n");
  EXPECT_EQ(Calls().back().Mask,
            "mask[hardware,virtualGuest,subnet[id,networkIdentifier,cidr,netmask,gateway,subnetType]]");
  EXPECT_EQ(Calls().back().Parameters, json::parse(R"(["10.9.9.9"])"));

  Serve("POST", Path("Network_Subnet_IpAddress", "getByIpAddress"), R"({"id":40,"ipAddress":"10.0.0.9",
    "subnet":{"id":5,"networkIdentifier":"10.0.0.0","cidr":26,"netmask":"255.255.255.192","gateway":"10.0.0.1",
    "subnetType":"PRIMARY"},"hardware":{"id":8,"fullyQualifiedDomainName":"db1.example.com"}})");
  result = Run({"dv", "subnet", "lookup", "10.0.0.9"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Name        Value   \n"
            "ID          40   \n"
            "ipAddress   10.0.0.9   \n"
            "subnet      name         value      \n"
            "            ID           5      \n"
            "            identifier   10.0.0.0/26      \n"
            "            netmask      255.255.255.192      \n"
            "            gateway      10.0.0.1      \n"
            "            type         PRIMARY      \n"
            "               \n"
            "device      ID   FQDN              type      \n"
            "            8    db1.example.com   hardware      \n"
            "               \n");
}

TEST_F(DvNetworkTest, SubnetCreateChecksThenOrders) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } refusals[] = {
      {{"dv", "subnet", "create", "public", "4"}, "Incorrect Usage: This command requires three arguments.\n"},
      {{"dv", "subnet", "create", "PUBLIC", "4", "12"},
       "Incorrect Usage: NETWORK has to be either public or private.\n"},
      {{"dv", "subnet", "create", "public", "four", "12"}, "Incorrect Usage: QUANTITY has to be a positive integer.\n"},
      {{"dv", "subnet", "create", "public", "4", "abc"},
       "Incorrect Usage: The VLAN ID has to be a positive integer.\n"},
  };
  for (const auto& c : refusals) {
    const auto refused = Run(c.args);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, c.err);
  }
  EXPECT_TRUE(Calls().empty());

  Serve("GET", kItems, kGlobalItems);
  // Quantity 0 passes the command and reaches the order, where no product matches.
  auto result = Run({"dv", "subnet", "create", "public", "0", "12", "-f"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "Failed to add subnet.\nInvalid combination specified for ordering a subnet.\n");
  EXPECT_EQ(Calls().size(), 1u);

  // --test verifies without asking and without "OK".
  Serve("POST", Path("Product_Order", "verifyOrder"), "{}");
  result = Run({"dv", "subnet", "create", "public", "4", "12", "--test"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "The order is correct.\n");
  // Given with the value false, --test still only verifies.
  result = Run({"dv", "subnet", "create", "public", "4", "12", "--test=false"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "The order is correct.\n");
  EXPECT_EQ(Calls().back().Parameters,
            json::parse(R"([{"complexType":"Dravine_Container_Product_Order_Network_Subnet","endPointVlanId":12,
                             "packageId":0,"prices":[{"id":104}],"quantity":1}])"));

  Serve("POST", Path("Product_Order", "placeOrder"), R"({"orderId":55,"orderDetails":{"prices":[
    {"recurringFee":10,"item":{"description":"4 Portable Public IP Addresses"}},{"recurringFee":2.5}]}})");
  result = Run({"dv", "subnet", "create", "public", "4", "012"}, "y\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "This action will incur charges on your account. Continue?> y\n"
            "OK\n"
            "Order 55 was placed.\n"
            "\n"
            "item                             cost   \n"
            "4 Portable Public IP Addresses   10.00   \n"
            "-                                2.50   \n"
            "Total monthly cost               12.50   \n");
}

TEST_F(DvNetworkTest, SubnetCancel) {
  Serve("GET", Path("Network_Subnet", "getObject", 7), kNotFound, 404);
  auto result = Run({"dv", "subnet", "cancel", "--force", "007"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, std::string("Unable to find subnet with ID: 7.\n") + kNotFoundText + "\n");
  EXPECT_EQ(Calls().back().Mask, "mask[id, billingItem.id]");

  const auto before = Calls().size();
  result = Run({"dv", "subnet", "cancel", "7"}, "n\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "This will cancel the subnet: 7 and cannot be undone. Continue?> n\nAborted.\n");
  EXPECT_EQ(Calls().size(), before);

  Serve("GET", Path("Network_Subnet", "getObject", 7), R"({"id":7})");
  result = Run({"dv", "subnet", "cancel", "7", "--force=false"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "Failed to cancel subnet: 7.\nSubnet 7 can not be cancelled.\n");
}

// ---- Security groups -----------------------------------------------------------------------------

const char* kGroups = R"([
  {"id":3,"name":"web","description":"front end","createDate":"2018-03-07T09:05:03-06:00"},
  {"id":1,"name":"db","createDate":"2019-01-01T00:00:00Z"},
  {"id":2,"name":"app","description":"apps"}
])";

TEST_F(DvNetworkTest, SecurityGroupListChecksTheSortKeyBeforeTheRequest) {
  Serve("GET", Path("Network_SecurityGroup", "getAllObjects"), kGroups);
  auto result = Run({"dv", "securitygroup", "list", "extra"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "ID   Name   Description   Created   \n"
            "1    db     -             2019-01-01T00:00:00Z   \n"
            "2    app    apps          -   \n"
            "3    web    front end     2018-03-07T15:05:03Z   \n");

  using Ids = std::vector<std::string>;
  const std::pair<std::string, Ids> cases[] = {{"NAME", {"2", "1", "3"}},
                                               {"description", {"1", "2", "3"}},
                                               {"created", {"2", "3", "1"}},
                                               {"Id", {"1", "2", "3"}}};
  for (const auto& [key, ids] : cases) {
    result = Run({"dv", "securitygroup", "list", "--sortby", key});
    ASSERT_EQ(result.exitCode, 0) << key << result.err;
    EXPECT_EQ(firstColumn(result.out), ids) << key;
  }

  const auto before = Calls().size();
  for (const std::string key : {"", "size"}) {
    result = Run({"dv", "securitygroup", "list", "--sortby", key});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Incorrect Usage: Options for --sortby are: id,name,description,created\n");
  }
  EXPECT_EQ(Calls().size(), before);

  Serve("GET", Path("Network_SecurityGroup", "getAllObjects"), "[]");
  result = Run({"dv", "securitygroup", "list"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "No security groups are found.\n");
}

TEST_F(DvNetworkTest, SecurityGroupDetailNestsRulesAndServers) {
  Serve("GET", Path("Network_SecurityGroup", "getObject", 4), R"({"id":4,"name":"web",
    "rules":[{"id":11,"remoteIp":"10.0.0.0/24","direction":"ingress","ethertype":"IPv4","portRangeMin":22,
              "portRangeMax":22,"protocol":"tcp"},{"id":12,"remoteGroupId":9,"direction":"egress"}],
    "networkComponentBindings":[
      {"networkComponent":{"id":100,"port":0,"guest":{"id":8,"hostname":"web1","primaryIpAddress":"169.1.1.1",
                                                        "primaryBackendIpAddress":"10.0.0.5"}}},
      {"networkComponent":{"id":101,"port":1,"guest":{"id":8,"hostname":"web1"}}},
      {"networkComponent":{"id":102}},
      {}]})");
  auto result = Run({"dv", "securitygroup", "detail", "4"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Name          Value   \n"
            "ID            4   \n"
            "Name          web   \n"
            "Description   -   \n"
            "Rules         ID   Remote IP     Remote Group ID   Direction   Ether Type   Port Range Min   Port Range "
            "Max   Protocol      \n"
            "              11   10.0.0.0/24   -                 ingress     IPv4         22               22           "
            "    tcp      \n"
            "              12   -             9                 egress      -            -                -            "
            "    -      \n"
            "                 \n"
            "Servers       ID   Hostname   Interface   IP address      \n"
            "              8    web1       private     10.0.0.5      \n"
            "              8    web1       public      -      \n"
            "                 \n");
  EXPECT_EQ(Calls().back().Mask,
            "mask[id,name,description,rules[id,remoteIp,remoteGroupId,direction,ethertype,portRangeMin,portRangeMax,"
            "protocol],networkComponentBindings[networkComponent[id,port,guest[id,hostname,primaryBackendIpAddress,"
            "primaryIpAddress]]]]");

  Serve("GET", Path("Network_SecurityGroup", "getObject", 5), R"({"id":5})");
  result = Run({"dv", "securitygroup", "detail", "5"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Name          Value   \n"
            "ID            5   \n"
            "Name          -   \n"
            "Description   -   \n"
            "Rules         ID   Remote IP   Remote Group ID   Direction   Ether Type   Port Range Min   Port Range Max "
            "  Protocol      \n"
            "                 \n"
            "Servers       ID   Hostname   Interface   IP address      \n"
            "                 \n");

  Serve("GET", Path("Network_SecurityGroup", "getObject", 6), kDenied, 500);
  result = Run({"dv", "securitygroup", "detail", "6"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, std::string("Failed to get security group 6.\n") + kDeniedText + "\n");
}

TEST_F(DvNetworkTest, SecurityGroupCreateEditDelete) {
  Serve("POST", Path("Network_SecurityGroup", "createObject"),
        R"({"id":9,"name":"new","description":"","createDate":"2020-05-05T10:00:00Z"})");
  auto result = Run({"dv", "securitygroup", "create", "-n", "new"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Name          Value   \n"
            "ID            9   \n"
            "Name          new   \n"
            "Description      \n"
            "Created       2020-05-05T10:00:00Z   \n");
  EXPECT_EQ(Calls().back().Parameters, json::parse(R"([{"name":"new","description":""}])"));

  Serve("POST", Path("Network_SecurityGroup", "createObject"), kDenied, 500);
  result = Run({"dv", "securitygroup", "create"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, std::string("Failed to create security group with name .\n") + kDeniedText + "\n");

  Serve("PUT", Path("Network_SecurityGroup", "editObject", 9), "true");
  result = Run({"dv", "securitygroup", "edit", "9", "-d", "desc"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nSecurity group 9 is updated.\n");
  EXPECT_EQ(Calls().back().Parameters, json::parse(R"([{"description":"desc"}])"));

  const auto before = Calls().size();
  result = Run({"dv", "securitygroup", "delete", "9"}, "no\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "This will delete security group 9 and cannot be undone. Continue?> no\nAborted.\n");
  EXPECT_EQ(Calls().size(), before);

  Serve("DELETE", Path("Network_SecurityGroup", "deleteObject", 9), "true");
  result = Run({"dv", "securitygroup", "delete", "9", "-f"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nSecurity group 9 is deleted.\n");

  result = Run({"dv", "securitygroup", "delete", "nine", "-f"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Incorrect Usage: The security group ID has to be a positive integer.\n");
}

TEST_F(DvNetworkTest, SecurityGroupRuleBodies) {
  Serve("POST", Path("Network_SecurityGroup", "addRules", 4), R"({"requestId":"1"})");
  Serve("POST", Path("Network_SecurityGroup", "editRules", 4), R"({"requestId":"2"})");
  struct Case {
    std::vector<std::string> args;
    std::string path;
    json rule;
  } cases[] = {
      {{"dv", "securitygroup", "rule-add", "4", "-d", "ingress"},
       "addRules",
       {{"direction", "ingress"}, {"ethertype", "IPv4"}}},
      {{"dv", "securitygroup", "rule-add", "4", "-d", "egress", "-e", "IPv6", "-m", "22", "-M", "23", "-p", "TCP", "-r",
        "10.0.0.0/8", "-s", "6"},
       "addRules",
       {{"direction", "egress"},
        {"ethertype", "IPv6"},
        {"portRangeMin", 22},
        {"portRangeMax", 23},
        {"protocol", "tcp"},
        {"remoteIp", "10.0.0.0/8"},
        {"remoteGroupId", 6}}},
      {{"dv", "securitygroup", "rule-add", "4", "-d", "ingress", "-p", "TCP"},
       "addRules",
       {{"direction", "ingress"}, {"ethertype", "IPv4"}, {"protocol", "TCP"}}},
      {{"dv", "securitygroup", "rule-add", "4", "-d", "ingress", "-M", "-1"},
       "addRules",
       {{"direction", "ingress"}, {"ethertype", "IPv4"}, {"portRangeMax", -1}}},
      {{"dv", "securitygroup", "rule-edit", "4", "11"}, "editRules", {{"id", 11}}},
      {{"dv", "securitygroup", "rule-edit", "4", "11", "-r", "10.1.0.0/16"},
       "editRules",
       {{"id", 11}, {"remoteIp", "10.1.0.0/16"}}},
      {{"dv", "securitygroup", "rule-edit", "4", "011", "-d", "egress", "-e", "IPv6", "-p", "udp", "-m", "53"},
       "editRules",
       {{"id", 11}, {"direction", "egress"}, {"ethertype", "IPv6"}, {"protocol", "udp"}, {"portRangeMin", 53}}},
  };
  for (const auto& c : cases) {
    const auto result = Run(c.args);
    ASSERT_EQ(result.exitCode, 0) << c.args[2] << result.err;
    const auto call = Calls().back();
    EXPECT_EQ(call.Path, Path("Network_SecurityGroup", c.path, 4));
    EXPECT_EQ(call.Parameters, json::array({json::array({c.rule})})) << c.args.size();
  }
  auto result = Run({"dv", "securitygroup", "rule-add", "4", "-d", "ingress"});
  EXPECT_EQ(result.out, "OK\nRule is added to security group 4.\n");
  result = Run({"dv", "securitygroup", "rule-edit", "4", "11"});
  EXPECT_EQ(result.out, "OK\nRule 11 in security group 4 is updated.\n");

  const auto before = Calls().size();
  const std::pair<std::vector<std::string>, std::string> refusals[] = {
      {{"dv", "securitygroup", "rule-add", "4"},
       "Incorrect Usage: -d|--direction has to be either egress or ingress.\n"},
      {{"dv", "securitygroup", "rule-add", "4", "-d", "ingress", "-m", "22"},
       "Incorrect Usage: -p|--protocal must be set when -M or -m is specified.\n"},
      {{"dv", "securitygroup", "rule-add", "4", "-d", "ingress", "-e", "ipv6"},
       "Incorrect Usage: -e|--ether-type has to be either IPv4 or IPv6.\n"},
      {{"dv", "securitygroup", "rule-edit", "4", "11", "-p", "TCP"},
       "Incorrect Usage: Options for -p|--protocol are: icmp,tcp,udp\n"},
      {{"dv", "securitygroup", "rule-edit", "4"}, "Incorrect Usage: This command requires two arguments.\n"},
      {{"dv", "securitygroup", "rule-edit", "4", "r1"},
       "Incorrect Usage: The security group rule ID has to be a positive integer.\n"},
  };
  for (const auto& [args, err] : refusals) {
    result = Run(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, err);
  }
  EXPECT_EQ(Calls().size(), before);

  Serve("POST", Path("Network_SecurityGroup", "addRules", 4), kDenied, 500);
  result = Run({"dv", "securitygroup", "rule-add", "4", "-d", "egress"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, std::string("Failed to add rule to security group 4.\n") + kDeniedText + "\n");
}

// A record without the sort key is placed by the two records' Ids in each comparison it takes part in.
TEST_F(DvNetworkTest, SecurityGroupListingsPlaceARecordWithoutTheSortKeyByItsId) {
  struct Case {
    std::string path;
    std::vector<std::string> args;
    std::string records;
    std::vector<std::string> ids;
  };
  const std::string rules = Path("Network_SecurityGroup", "getRules", 7);
  const std::string groups = Path("Network_SecurityGroup", "getAllObjects");
  const std::vector<std::string> ruleList = {"dv", "securitygroup", "rule-list", "7", "--sortby"};
  auto with = [](std::vector<std::string> args, const char* key) {
    args.push_back(key);
    return args;
  };
  const Case cases[] = {
      {rules, with(ruleList, "remoteIp"), R"([{"id":1,"remoteIp":"a"},{"id":2}])", {"1", "2"}},
      {rules, with(ruleList, "remoteIp"), R"([{"id":2,"remoteIp":"a"},{"id":1}])", {"1", "2"}},
      {rules, with(ruleList, "remoteIp"), R"([{"id":2,"remoteIp":"b"},{"id":1,"remoteIp":"a"}])", {"1", "2"}},
      {rules, with(ruleList, "remoteIp"), R"([{"id":1,"remoteIp":"b"},{"id":2,"remoteIp":"a"}])", {"2", "1"}},
      {rules, with(ruleList, "remoteIp"), R"([{"id":2},{"id":1}])", {"1", "2"}},
      {rules, with(ruleList, "portRangeMin"), R"([{"id":3,"portRangeMin":22},{"id":4}])", {"3", "4"}},
      {rules, with(ruleList, "portRangeMin"), R"([{"id":4},{"id":3,"portRangeMin":22}])", {"3", "4"}},
      {groups, {"dv", "securitygroup", "list", "--sortby", "name"}, R"([{"id":5,"name":"a"},{"id":6}])", {"5", "6"}},
      {groups, {"dv", "securitygroup", "list", "--sortby", "name"}, R"([{"id":6},{"id":5,"name":"a"}])", {"5", "6"}},
  };
  for (const auto& c : cases) {
    Serve("GET", c.path, c.records);
    const auto result = Run(c.args);
    ASSERT_EQ(result.exitCode, 0) << c.records << result.err;
    EXPECT_EQ(firstColumn(result.out), c.ids) << c.args.back() << " " << c.records;
  }
}

TEST_F(DvNetworkTest, SecurityGroupRuleListAndRemove) {
  Serve("GET", Path("Network_SecurityGroup", "getRules", 4), R"([
    {"id":12,"remoteGroupId":9,"direction":"egress","ethertype":"IPv6"},
    {"id":11,"remoteIp":"10.0.0.0/24","direction":"ingress","ethertype":"IPv4","portRangeMin":22,"portRangeMax":22,
     "protocol":"tcp"}])");
  auto result = Run({"dv", "securitygroup", "rule-list", "4"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(
      result.out,
      "ID   Remote IP     Remote Group ID   Direction   Ether Type   Port Range Min   Port Range Max   Protocol   \n"
      "11   10.0.0.0/24   -                 ingress     IPv4         22               22               tcp   \n"
      "12   -             9                 egress      IPv6         -                -                -   \n");
  result = Run({"dv", "securitygroup", "rule-list", "4", "--sortby", "direction"});
  EXPECT_EQ(firstColumn(result.out), (std::vector<std::string>{"12", "11"}));

  const auto before = Calls().size();
  result = Run({"dv", "securitygroup", "rule-list", "4", "--sortby", "remoteip"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Incorrect Usage: --sortby remoteip is not supported.\n");
  EXPECT_EQ(Calls().size(), before);

  Serve("GET", Path("Network_SecurityGroup", "getRules", 5), "[]");
  result = Run({"dv", "securitygroup", "rule-list", "5"});
  EXPECT_EQ(result.out, "No rules are found for security group 5.\n");

  result = Run({"dv", "securitygroup", "rule-remove", "4", "11"}, "n\n");
  EXPECT_EQ(result.out, "This will remove rule 11 in security group 4 and cannot be undone. Continue?> n\nAborted.\n");
  Serve("POST", Path("Network_SecurityGroup", "removeRules", 4), R"({"requestId":"3"})");
  const auto asked = Calls().size();
  result = Run({"dv", "securitygroup", "rule-remove", "4", "11", "-f"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nRule 11 in security group 4 is removed.\n");
  EXPECT_EQ(Calls().size(), asked + 1);
  EXPECT_EQ(Calls().back().Parameters, json::parse("[[11]]"));
}

TEST_F(DvNetworkTest, SecurityGroupInterfaces) {
  Serve("GET", Path("Virtual_Guest", "getObject", 10),
        R"({"networkComponents":[{"id":100,"port":0},{"id":101,"port":1}]})");
  Serve("GET", Path("Virtual_Guest", "getObject", 11), R"({"networkComponents":[{"id":200,"port":1}]})");
  Serve("POST", Path("Network_SecurityGroup", "attachNetworkComponents", 4), R"({"requestId":"4"})");
  Serve("POST", Path("Network_SecurityGroup", "detachNetworkComponents", 4), R"({"requestId":"5"})");

  // By server and interface: "010" is server 10.
  auto result = Run({"dv", "securitygroup", "interface-add", "4", "-s", "010", "-i", "Public"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nNetwork component 101 is added to security group 4.\n");
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Path, Path("Virtual_Guest", "getObject", 10));
  EXPECT_EQ(calls[0].Mask, "mask[networkComponents[id,port]]");
  EXPECT_EQ(calls[1].Parameters, json::parse("[[101]]"));

  // By component: no server look-up.
  result = Run({"dv", "securitygroup", "interface-remove", "4", "-n", "0100"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "OK\nNetwork component 100 is removed from security group 4.\n");
  EXPECT_EQ(Calls().size(), 3u);
  EXPECT_EQ(Calls().back().Path, Path("Network_SecurityGroup", "detachNetworkComponents", 4));

  result = Run({"dv", "securitygroup", "interface-add", "4", "-s", "11", "-i", "PRIVATE"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "Instance 11 has 0 PRIVATE interface.\n");
  EXPECT_EQ(Calls().size(), 4u);

  const std::string either =
      "Incorrect usage: Must set either -n|--network-component or both -s|--server and -i|--interface.\n";
  const std::pair<std::vector<std::string>, std::string> refusals[] = {
      {{"dv", "securitygroup", "interface-add", "4", "-n", "5", "-s", "10", "-i", "public"}, either},
      {{"dv", "securitygroup", "interface-add", "4", "-s", "10"}, either},
      {{"dv", "securitygroup", "interface-add", "4", "-i", "public"}, either},
      {{"dv", "securitygroup", "interface-add", "4", "-s", "0x0a", "-i", "public"}, either},
      {{"dv", "securitygroup", "interface-remove", "4", "-n", "abc"}, either},
      {{"dv", "securitygroup", "interface-remove", "4", "-s", "10", "-i", "both"},
       "Incorrect usage: -i|--interface must be either public or private.\n"},
  };
  for (const auto& [args, err] : refusals) {
    result = Run(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, err);
  }
  EXPECT_EQ(Calls().size(), 4u);

  Serve("POST", Path("Network_SecurityGroup", "attachNetworkComponents", 4), kDenied, 500);
  result = Run({"dv", "securitygroup", "interface-add", "4", "-n", "7"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, std::string("Failed to add network component 7 to security group 4.\n") + kDeniedText + "\n");
}

TEST_F(DvNetworkTest, SecurityGroupInterfaceList) {
  Serve("GET", Path("Network_SecurityGroup", "getObject", 4), R"({"id":4,"networkComponentBindings":[
      {"id":3,"networkComponent":{"id":300,"port":1,"guest":{"id":8,"hostname":"web1","primaryIpAddress":"169.1.1.1"}}},
      {"id":1,"networkComponent":{"id":200,"port":0,"guest":{"id":9,"primaryBackendIpAddress":"10.0.0.5"}}},
      {"id":2,"networkComponent":{"id":100,"guest":{"id":7,"hostname":"app1"}}},
      {"id":4}]})");
  auto result = Run({"dv", "securitygroup", "interface-list", "4"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "ID    Server ID   Hostname   Interface   IP address   \n"
            "100   7           app1       public      -   \n"
            "200   9           -          private     10.0.0.5   \n"
            "300   8           web1       public      169.1.1.1   \n");
  result = Run({"dv", "securitygroup", "interface-list", "4", "--sortby", "virtualServerId"});
  EXPECT_EQ(firstColumn(result.out), (std::vector<std::string>{"100", "300", "200"}));
  result = Run({"dv", "securitygroup", "interface-list", "4", "--sortby", "hostname"});
  EXPECT_EQ(firstColumn(result.out), (std::vector<std::string>{"200", "100", "300"}));

  const auto before = Calls().size();
  result = Run({"dv", "securitygroup", "interface-list", "4", "--sortby", "VirtualServerId"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Incorrect Usage: --sortby VirtualServerId is not supported.\n");
  EXPECT_EQ(Calls().size(), before);

  Serve("GET", Path("Network_SecurityGroup", "getObject", 5), R"({"id":5,"networkComponentBindings":[]})");
  result = Run({"dv", "securitygroup", "interface-list", "5"});
  EXPECT_EQ(result.out, "No interfaces are binded to security group 5.\n");

  Serve("GET", Path("Network_SecurityGroup", "getObject", 6), R"({"id":6,"networkComponentBindings":[{"id":1}]})");
  result = Run({"dv", "securitygroup", "interface-list", "6"});
  EXPECT_EQ(result.out, "ID   Server ID   Hostname   Interface   IP address   \n");
}

}  // namespace dv_network_e2e
