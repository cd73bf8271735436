// End-to-end runs of every dv listing that sorts, under each of its --sortby values (and without one, where
// it sorts by default), against a fake infrastructure API on 127.0.0.1: two records, one with every key of
// the listing and the lower Id, one with none and the higher Id. Where the column's order places a record
// without the key first (required, absent is less) the bare record comes first; where it falls back to Id,
// and where the key is the Id itself, the keyed one does. The reply holds the two the other way round, so a
// listing that does not sort, or sorts by another rule, prints them in the wrong order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/dv_fixture.hpp"

namespace dv_sort_e2e {

using test_support::Reply;

// The first cell of every line after the header.
std::vector<std::string> firstColumn(const std::string& out) {
  std::vector<std::string> cells;
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream row(line);
    std::string first;
    row >> first;
    cells.push_back(first);
  }
  return cells;
}

// Which record comes first: the bare one, the keyed one, or the one the reply sends first (the bare one).
enum class First { Bare, Keyed, Sent };

struct Column {
  const char* sortby;  // "" for none
  First first;
};

struct ListingCase {
  std::vector<std::string> args;
  std::string path;
  std::string keyed, bare;          // the two records, as the API sends them
  std::string keyedCell, bareCell;  // their first cells as printed
  std::vector<Column> columns;
  std::string wrap = "%";  // the reply, the two records in place of "%"
};

class DvSortTest : public dv_testing::DvSessionTest {};

TEST_F(DvSortTest, EveryListingPlacesARecordWithoutTheKeyByItsColumnsRule) {
  constexpr First kBare = First::Bare;
  constexpr First kKeyed = First::Keyed;
  constexpr First kSent = First::Sent;
  const std::string user = R"("billingItem":{"orderItem":{"order":{"userRecord":{"username":"ann"}}}})";
  const std::string volume = R"({"id":1,"username":"u","serviceResource":{"datacenter":{"name":"dal10"}},)"
                             R"("storageType":{"keyName":"ENDURANCE"},"capacityGb":20,"bytesUsed":"5",)"
                             R"("serviceResourceBackendIpAddress":"10.0.0.1","lunId":"3","activeTransactionCount":1,)"
                             R"("fileNetworkMountAddress":"m:/x",)" +
                             user + "}";
  const std::vector<Column> volumeColumns = {
      {"", kSent},
      {"id", kKeyed},
      {"username", kBare},
      {"datacenter", kBare},
      {"storage_type", kBare},
      {"capacity_gb", kBare},
      {"bytes_used", kBare},
      {"ip_addr", kBare},
      {"active_transactions", kBare},
      {"created_by", kBare}};
  auto with = [](std::vector<Column> columns, std::vector<Column> more) {
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
  };
  const std::string snapshot =
      R"({"id":1,"username":"s","snapshotCreationTimestamp":"2024-01-01T00:00:00Z","snapshotSizeBytes":"9"})";
  const std::vector<Column> snapshotColumns = {
      {"", kSent}, {"id", kKeyed}, {"ID", kKeyed}, {"name", kBare}, {"created", kBare}, {"size_bytes", kBare}};
  const ListingCase listings[] = {
      // The volume listings keep the reply's order without a sort column.
      {{"dv", "block", "volume-list"}, Path("Account", "getIscsiNetworkStorage"), volume, R"({"id":2})", "1", "2",
       with(volumeColumns, {{"lunId", kBare}})},
      {{"dv", "file", "volume-list"}, Path("Account", "getNasNetworkStorage"), volume, R"({"id":2})", "1", "2",
       with(volumeColumns, {{"mount_addr", kBare}})},
      {{"dv", "block", "snapshot-list", "5"}, Path("Network_Storage", "getSnapshots", 5), snapshot, R"({"id":2})",
       "1", "2", snapshotColumns},
      {{"dv", "file", "snapshot-list", "5"}, Path("Network_Storage", "getSnapshots", 5), snapshot, R"({"id":2})", "1",
       "2", snapshotColumns},
      {{"dv", "cdn", "list"}, Path("Account", "getCdnAccounts"),
       R"({"id":1,"cdnAccountName":"a","cdnSolutionName":"t","createDate":"2024-01-01T00:00:00Z"})", R"({"id":2})",
       "1", "2", {{"", kKeyed}, {"id", kKeyed}, {"name", kBare}, {"type", kBare}, {"created", kBare}}},
      {{"dv", "hardware", "list"}, Path("Account", "getHardware"),
       R"({"id":1,"globalIdentifier":"g","hostname":"h","domain":"d","processorPhysicalCoreAmount":2,)"
       R"("memoryCapacity":4,"primaryIpAddress":"1.1.1.1","primaryBackendIpAddress":"10.0.0.1",)"
       R"("networkManagementIpAddress":"10.0.0.2","hardwareStatus":{"status":"ACTIVE"},"datacenter":{"name":"dal"},)"
       R"("provisionDate":"2024-01-01T00:00:00Z","operatingSystem":{"softwareLicense":{"softwareDescription":)"
       R"({"name":"Ubuntu"}}},)" +
           user + "}",
       R"({"id":2})", "1", "2",
       {{"", kBare},
        {"id", kKeyed},
        {"guid", kBare},
        {"hostname", kBare},
        {"domain", kBare},
        {"cpu", kBare},
        {"memory", kBare},
        {"public_ip", kBare},
        {"private_ip", kBare},
        {"ipmi_ip", kBare},
        {"status", kKeyed},
        {"datacenter", kKeyed},
        {"created", kBare},
        {"created_by", kKeyed},
        {"os", kKeyed}}},
      {{"dv", "securitygroup", "list"}, Path("Network_SecurityGroup", "getAllObjects"),
       R"({"id":1,"name":"n","description":"d","createDate":"2024-01-01T00:00:00Z"})", R"({"id":2})", "1", "2",
       {{"", kKeyed}, {"id", kKeyed}, {"name", kKeyed}, {"description", kKeyed}, {"created", kKeyed}}},
      {{"dv", "securitygroup", "rule-list", "7"}, Path("Network_SecurityGroup", "getRules", 7),
       R"({"id":1,"remoteIp":"10.0.0.0/24","remoteGroupId":3,"direction":"ingress","ethertype":"IPv4",)"
       R"("portRangeMin":22,"portRangeMax":22,"protocol":"tcp"})",
       R"({"id":2})", "1", "2",
       {{"", kKeyed},
        {"id", kKeyed},
        {"remoteIp", kKeyed},
        {"remoteGroupId", kKeyed},
        {"direction", kKeyed},
        {"ethertype", kKeyed},
        {"portRangeMin", kKeyed},
        {"portRangeMax", kKeyed},
        {"protocol", kKeyed}}},
      // Only bindings with a server are printed; the first cell is the interface's id.
      {{"dv", "securitygroup", "interface-list", "4"}, Path("Network_SecurityGroup", "getObject", 4),
       R"({"id":1,"networkComponent":{"id":11,"guest":{"id":21,"hostname":"h"}}})",
       R"({"id":2,"networkComponent":{"guest":{}}})", "11", "-",
       {{"", kKeyed}, {"id", kKeyed}, {"virtualServerId", kKeyed}, {"hostname", kKeyed}},
       R"({"id":4,"networkComponentBindings":%})"},
      {{"dv", "security", "sshkey-list"}, Path("Account", "getSshKeys"),
       R"({"id":1,"label":"l","fingerprint":"f","notes":"n"})", R"({"id":2})", "1", "2",
       {{"", kSent}, {"id", kKeyed}, {"ID", kKeyed}, {"label", kKeyed}, {"fingerprint", kKeyed}, {"note", kKeyed}}},
      {{"dv", "security", "cert-list"}, Path("Account", "getSecurityCertificates"),
       R"({"id":1,"commonName":"c","validityDays":3,"notes":"n"})", R"({"id":2})", "1", "2",
       {{"", kSent},
        {"id", kKeyed},
        {"ID", kKeyed},
        {"common_name", kKeyed},
        {"days_until_expire", kKeyed},
        {"note", kKeyed}}},
      {{"dv", "subnet", "list"}, Path("Account", "getSubnets"),
       R"({"id":1,"networkIdentifier":"10.0.0.0","subnetType":"PRIMARY","networkVlan":{"id":5,)"
       R"("networkSpace":"PUBLIC"},"datacenter":{"name":"dal"},"ipAddresses":[{"id":1}],"hardware":[{"id":1}],)"
       R"("virtualGuests":[{"id":1}]})",
       R"({"id":2})", "1", "2",
       {{"", kKeyed},
        {"id", kKeyed},
        {"ID", kKeyed},
        {"identifier", kBare},
        {"type", kBare},
        {"network_space", kBare},
        {"datacenter", kBare},
        {"vlan_id", kBare},
        {"IPs", kBare},
        {"hardware", kBare},
        {"vs", kBare}}},
      // An absent firewall list counts 0.
      {{"dv", "vlan", "list"}, Path("Account", "getNetworkVlans"),
       R"({"id":1,"vlanNumber":9,"name":"n","firewallInterfaces":[{}],"primaryRouter":{"datacenter":{"name":"dal"}},)"
       R"("hardwareCount":1,"virtualGuestCount":1,"totalPrimaryIpAddressCount":1})",
       R"({"id":2})", "1", "2",
       {{"", kSent},
        {"id", kKeyed},
        {"ID", kKeyed},
        {"number", kBare},
        {"name", kBare},
        {"firewall", kBare},
        {"datacenter", kBare},
        {"hardware", kBare},
        {"virtual_servers", kBare},
        {"public_ips", kBare}}},
      {{"dv", "vs", "list"}, Path("Account", "getVirtualGuests"),
       R"({"id":1,"hostname":"h","domain":"d","datacenter":{"name":"dal"},"maxCpu":2,"maxMemory":4,)"
       R"("primaryIpAddress":"1.1.1.1","primaryBackendIpAddress":"10.0.0.1"})",
       R"({"id":2})", "1", "2",
       {{"", kBare},
        {"id", kKeyed},
        {"hostname", kBare},
        {"domain", kBare},
        {"datacenter", kBare},
        {"cpu", kBare},
        {"memory", kBare},
        {"public_ip", kBare},
        {"private_ip", kBare}}},
  };
  for (const auto& listing : listings) {
    for (const auto& column : listing.columns) {
      // The reply holds first the record that the order puts second (the bare one where the order is the
      // reply's).
      const bool keyedFirst = column.first == First::Keyed;
      const bool keyedSent = column.first == First::Bare;
      std::string reply = listing.wrap;
      reply.replace(reply.find('%'), 1,
                    "[" + (keyedSent ? listing.keyed + "," + listing.bare : listing.bare + "," + listing.keyed) + "]");
      // A paged read gets both on its first page and nothing after.
      server_.Route("GET", listing.path, [reply](const test_support::RecordedRequest& r) {
        const auto limit = dv_testing::Decode(r).ResultLimit;
        return Reply{200, {}, limit.empty() || limit.starts_with("0,") ? reply : "[]"};
      });
      std::vector<std::string> args = listing.args;
      if (column.sortby[0] != '\0') args.insert(args.end(), {"--sortby", column.sortby});
      const auto result = Run(args);
      const std::string line = ::testing::PrintToString(args);
      ASSERT_EQ(result.exitCode, 0) << line << "\n" << result.err;
      const std::vector<std::string> want = keyedFirst ? std::vector{listing.keyedCell, listing.bareCell}
                                                       : std::vector{listing.bareCell, listing.keyedCell};
      EXPECT_EQ(firstColumn(result.out), want) << line;
    }
  }
}

}  // namespace dv_sort_e2e
