// Tests of the DNS manager against a fake API on 127.0.0.1: what each call sends, zone creation, and
// the A, AAAA and PTR synchronisation.
#include "plugins/dravine/managers/dns.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "fake_api.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::ExpectCallsSent;
using testing::FakeAPI;

const std::string kRecords = FakeAPI::Path("Dns_Domain", "getResourceRecords", 9);
const std::string kCreate = FakeAPI::Path("Dns_Domain_ResourceRecord", "createObject");

TEST(DNSManager, WhatEachCallSends) {
  FakeAPI api;
  auto manager = NewDNSManager(api.Rest());
  struct Case {
    std::string name;
    std::function<bool()> call;
    std::string verb, path, mask;
    json filter, parameters;
    std::string reply = "{}";
  };
  datatypes::Dns_Domain_ResourceRecord edited;
  edited.id = 5;
  edited.data = "1.2.3.4";
  const std::string rr = "Dns_Domain_ResourceRecord";
  const Case cases[] = {
      {"record ttl 0", [&] { return manager->CreateResourceRecord(9, "www", "a", "1.2.3.4", 0).has_value(); }, "POST",
       kCreate, "", nullptr, json{{{"domainId", 9}, {"host", "www"}, {"type", "a"}, {"data", "1.2.3.4"}, {"ttl", 60}}}},
      {"record ttl", [&] { return manager->CreateResourceRecord(9, "www", "a", "1.2.3.4", 3600).has_value(); }, "POST",
       kCreate, "", nullptr, json{{{"domainId", 9}, {"host", "www"}, {"type", "a"}, {"data", "1.2.3.4"}, {"ttl", 3600}}}},
      {"mx record",
       [&] { return manager->CreateResourceRecord(9, "@", "MX", "mail.x.org.", 3600, 10).has_value(); }, "POST", kCreate,
       "", nullptr,
       json{{{"domainId", 9}, {"host", "@"}, {"type", "MX"}, {"data", "mail.x.org."}, {"ttl", 3600}, {"mxPriority", 10}}}},
      {"zone", [&] { return manager->CreateZone("x.org").has_value(); }, "POST", FakeAPI::Path("Dns_Domain", "createObject"),
       "", nullptr,
       json{{{"name", "x.org"},
             {"resourceRecords",
              {{{"type", "SOA"}, {"data", PrimaryNameServer() + ". " + ZoneContactMailbox()}, {"ttl", 86400}},
               {{"type", "NS"}, {"data", PrimaryNameServer()}, {"ttl", 86400}},
               {{"type", "NS"}, {"data", SecondaryNameServer()}, {"ttl", 86400}}}}}}},
      {"delete record", [&] { return manager->DeleteResourceRecord(5).has_value(); }, "DELETE",
       FakeAPI::Path(rr, "deleteObject", 5), "", nullptr, nullptr, "true"},
      {"delete zone", [&] { return manager->DeleteZone(9).has_value(); }, "DELETE", FakeAPI::Path("Dns_Domain", "deleteObject", 9),
       "", nullptr, nullptr, "true"},
      {"dump", [&] { return manager->DumpZone(9).has_value(); }, "GET", FakeAPI::Path("Dns_Domain", "getZoneFileContents", 9),
       "", nullptr, nullptr, "\"zone\""},
      {"edit", [&] { return manager->EditResourceRecord(edited).has_value(); }, "PUT", FakeAPI::Path(rr, "editObject", 5), "",
       nullptr, json{{{"id", 5}, {"data", "1.2.3.4"}}}, "true"},
      {"get record", [&] { return manager->GetResourceRecord(5).has_value(); }, "GET", FakeAPI::Path(rr, "getObject", 5), "",
       nullptr, nullptr},
      {"zone with records", [&] { return manager->GetZone(9, true).has_value(); }, "GET",
       FakeAPI::Path("Dns_Domain", "getObject", 9), "resourceRecords", nullptr, nullptr},
      {"zone", [&] { return manager->GetZone(9, false).has_value(); }, "GET", FakeAPI::Path("Dns_Domain", "getObject", 9), "",
       nullptr, nullptr},
      {"records, nothing", [&] { return manager->ListResourceRecords(9, "", "", "", 0, "").has_value(); }, "GET", kRecords, "",
       nullptr, nullptr, "[]"},
      {"records, type", [&] { return manager->ListResourceRecords(9, "mx", "", "", 0, "x").has_value(); }, "GET", kRecords,
       "", json{{"resourceRecords", {{"type", {{"operation", "mx"}}}}}}, nullptr, "[]"},
      {"records", [&] { return manager->ListResourceRecords(9, "A", "w*", "1.2.3.4", 60, "").has_value(); }, "GET",
       kRecords, "",
       json{{"resourceRecords",
             {{"data", {{"operation", "1.2.3.4"}}}, {"host", {{"operation", "^= w"}}}, {"ttl", {{"operation", 60}}},
              {"type", {{"operation", "A"}}}}}},
       nullptr, "[]"},
      {"zones", [&] { return manager->ListZones().has_value(); }, "GET", FakeAPI::Path("Account", "getDomains"), "", nullptr,
       nullptr, "[]"},
  };
  ExpectCallsSent(api, cases);
}

TEST(DNSManager, ZoneIdByName) {
  FakeAPI api;
  auto manager = NewDNSManager(api.Rest());
  const std::string path = FakeAPI::Path("Account", "getDomains");
  api.Server.Route("GET", path, Reply{200, {}, R"([{"id":9}])"});
  auto id = manager->GetZoneIdFromName("x.org");
  ASSERT_TRUE(id.has_value()) << id.error().Text();
  EXPECT_EQ(*id, 9);
  EXPECT_EQ(api.Last().Mask, "id");
  EXPECT_EQ(api.Last().Filter, (json{{"domains", {{"name", {{"operation", "x.org"}}}}}}));
  for (const char* reply : {"[]", R"([{"id":9},{"id":10}])"}) {
    api.Server.Route("GET", path, Reply{200, {}, reply});
    auto none = manager->GetZoneIdFromName("x.org");
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error().Text(), "Failed to find ID for domain: x.org on your account.");
  }
}

datatypes::Virtual_Guest server() {
  datatypes::Virtual_Guest g;
  g.id = 3;
  g.hostname = "web";
  g.fullyQualifiedDomainName = "web.x.org";
  g.primaryIpAddress = "10.1.2.33";
  g.primaryNetworkComponent.emplace().primaryVersion6IpAddressRecord.emplace().ipAddress = "fe80::1";
  return g;
}

TEST(DNSManager, ForwardSyncs) {
  FakeAPI api;
  auto manager = NewDNSManager(api.Rest());
  api.Server.Route("POST", kCreate, Reply{200, {}, R"({"id":50})"});
  api.Server.Route("PUT", FakeAPI::Path("Dns_Domain_ResourceRecord", "editObject", 40), Reply{200, {}, "true"});

  // None found: created. The listing asks by type and host only, so a stale address is found too.
  api.Server.Route("GET", kRecords, Reply{200, {}, "[]"});
  ASSERT_TRUE(manager->SyncARecord(server(), 9, 0).has_value());
  auto requests = api.Server.Requests();
  EXPECT_EQ(testing::Decode(requests[0]).Filter,
            (json{{"resourceRecords", {{"host", {{"operation", "web"}}}, {"type", {{"operation", "a"}}}}}}));
  EXPECT_EQ(api.Last().Parameters, (json{{{"domainId", 9}, {"host", "web"}, {"type", "a"}, {"data", "10.1.2.33"}, {"ttl", 60}}}));

  // One found with an old address: edited in place.
  api.Server.Route("GET", kRecords, Reply{200, {}, R"([{"id":40,"domainId":9,"host":"web","type":"a","data":"10.9.9.9","ttl":900,"isGatewayAddress":false}])"});
  ASSERT_TRUE(manager->SyncARecord(server(), 9, 7200).has_value());
  EXPECT_EQ(api.Last().Path, FakeAPI::Path("Dns_Domain_ResourceRecord", "editObject", 40));
  EXPECT_EQ(api.Last().Parameters, (json{{{"id", 40}, {"domainId", 9}, {"host", "web"}, {"type", "a"}, {"data", "10.1.2.33"},
                                          {"ttl", 7200}, {"isGatewayAddress", false}}}));
  ASSERT_TRUE(manager->SyncAAAARecord(server(), 9, 0).has_value());
  EXPECT_EQ(api.Last().Parameters[0]["data"], "fe80::1");
  EXPECT_EQ(api.Last().Parameters[0]["ttl"], 0);

  api.Server.Route("GET", kRecords, Reply{200, {}, R"([{"id":1},{"id":2},{"id":3}])"});
  const std::size_t before = api.Count();
  auto three = manager->SyncARecord(server(), 9, 0);
  ASSERT_FALSE(three.has_value());
  EXPECT_EQ(three.error().Text(), "Aborting A record sync, found 3 A records exists!");
  auto threeV6 = manager->SyncAAAARecord(server(), 9, 0);
  ASSERT_FALSE(threeV6.has_value());
  EXPECT_EQ(threeV6.error().Text(), "Aborting AAAA record sync, found 3 AAAA records exists!");
  EXPECT_EQ(api.Count(), before + 2);

  auto noV6 = server();
  noV6.primaryNetworkComponent.emplace();
  auto refused = manager->SyncAAAARecord(noV6, 9, 0);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().Text(), "No IP V6 address associated with virtual server instance: 3.");
  auto noV4 = server();
  noV4.primaryIpAddress.reset();
  auto refusedV4 = manager->SyncARecord(noV4, 9, 0);
  ASSERT_FALSE(refusedV4.has_value());
  EXPECT_EQ(refusedV4.error().Text(), "No primary IP address associated with virtual server instance: 3.");
  EXPECT_EQ(api.Count(), before + 2);
}

TEST(DNSManager, ReverseSync) {
  FakeAPI api;
  auto manager = NewDNSManager(api.Rest());
  const std::string reverse = FakeAPI::Path("Virtual_Guest", "getReverseDomainRecords", 3);
  api.Server.Route("POST", kCreate, Reply{200, {}, R"({"id":50})"});
  api.Server.Route("PUT", FakeAPI::Path("Dns_Domain_ResourceRecord", "editObject", 41), Reply{200, {}, "true"});

  api.Server.Route("GET", reverse, Reply{200, {}, R"([{"id":70,"resourceRecords":[{"id":40,"host":"033"}]},{"id":71}])"});
  ASSERT_TRUE(manager->SyncPTRRecord(server(), 0).has_value());
  EXPECT_EQ(api.Last().Parameters, (json{{{"domainId", 70}, {"host", "33"}, {"type", "ptr"}, {"data", "web.x.org"}, {"ttl", 60}}}));

  api.Server.Route("GET", reverse,
                   Reply{200, {}, R"([{"id":70,"resourceRecords":[{"id":40,"host":"32"},{"id":41,"host":"33","type":"ptr","isGatewayAddress":true}]}])"});
  ASSERT_TRUE(manager->SyncPTRRecord(server(), 7200).has_value());
  EXPECT_EQ(api.Last().Path, FakeAPI::Path("Dns_Domain_ResourceRecord", "editObject", 41));
  EXPECT_EQ(api.Last().Parameters, (json{{{"id", 41}, {"host", "33"}, {"type", "ptr"}, {"data", "web.x.org"}, {"ttl", 7200}}}));

  api.Server.Route("GET", reverse, Reply{200, {}, "[]"});
  auto none = manager->SyncPTRRecord(server(), 0);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().Text(), "Domain record is not found.");
}

}  // namespace
}  // namespace managers
