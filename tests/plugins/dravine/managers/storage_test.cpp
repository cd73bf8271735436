// Tests of the storage manager against a fake API on 127.0.0.1: one table of its calls, volume
// listings page by page, datacenter names, cancellation of volumes and of snapshot space.
#include "plugins/dravine/managers/storage.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "fake_api.hpp"
#include "plugins/dravine/managers/storage_utils.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::ExpectCallsSent;
using testing::FakeAPI;

const std::string kIscsi = FakeAPI::Path("Account", "getIscsiNetworkStorage");
const std::string kNas = FakeAPI::Path("Account", "getNasNetworkStorage");

TEST(StorageManager, WhatEachCallSends) {
  FakeAPI api;
  auto manager = NewStorageManager(api.Rest());
  const std::string st = "Network_Storage";
  const std::string blockDetails =
      "mask[id,username,password,capacityGb,snapshotCapacityGb,parentVolume.snapshotSizeBytes,storageType.keyName,"
      "serviceResource.datacenter.name,serviceResourceBackendIpAddress,storageTierLevel,iops,lunId,originalVolumeName,"
      "originalSnapshotName,originalVolumeSize,activeTransactionCount,activeTransactions.transactionStatus.friendlyName,"
      "replicationPartnerCount,replicationStatus,replicationPartners[id,username,serviceResourceBackendIpAddress,"
      "serviceResource.datacenter.name,replicationSchedule.type.keyname]]";
  const std::string fileDetails =
      "mask[id,username,password,capacityGb,bytesUsed,snapshotCapacityGb,parentVolume.snapshotSizeBytes,"
      "storageType.keyName,serviceResource.datacenter.name,serviceResourceBackendIpAddress,fileNetworkMountAddress,"
      "storageTierLevel,iops,lunId,originalVolumeName,originalSnapshotName,originalVolumeSize,activeTransactionCount,"
      "activeTransactions.transactionStatus.friendlyName,replicationPartnerCount,replicationStatus,"
      "replicationPartners[id,username,serviceResourceBackendIpAddress,serviceResource.datacenter.name,"
      "replicationSchedule.type.keyname]]";
  struct Case {
    std::string name;
    std::function<bool()> call;
    std::string verb, path, mask;
    json parameters;
    std::string reply = "{}";
  };
  const Case cases[] = {
      {"details, block", [&] { return manager->GetVolumeDetails("block", 4, "").has_value(); }, "GET",
       FakeAPI::Path(st, "getObject", 4), blockDetails, nullptr},
      {"details, file", [&] { return manager->GetVolumeDetails("file", 4, "").has_value(); }, "GET",
       FakeAPI::Path(st, "getObject", 4), fileDetails, nullptr},
      {"details, own mask, any kind", [&] { return manager->GetVolumeDetails("tape", 4, "id,iops").has_value(); },
       "GET", FakeAPI::Path(st, "getObject", 4), "mask[id,iops]", nullptr},
      {"access list", [&] {
         ListedAccess hosts;
         return manager->GetVolumeAccessList(4, hosts).has_value();
       }, "GET",
       FakeAPI::Path(st, "getObject", 4),
       "mask[id,allowedVirtualGuests.allowedHost.credential,allowedHardware.allowedHost.credential,"
       "allowedSubnets.allowedHost.credential,allowedIpAddresses.allowedHost.credential]",
       nullptr},
      {"authorize",
       [&] {
         return manager->AuthorizeHostToVolume(4, std::vector<std::int64_t>{5, 6}, {}, std::vector<std::int64_t>{7},
                                               std::vector<std::int64_t>{9})
             .has_value();
       },
       "POST", FakeAPI::Path(st, "allowAccessFromHostList", 4), "",
       json{{{{"id", 5}, {"objectType", "Dravine_Hardware"}},
             {{"id", 6}, {"objectType", "Dravine_Hardware"}},
             {{"id", 7}, {"objectType", "Dravine_Network_Subnet_IpAddress"}},
             {{"id", 9}, {"objectType", "Dravine_Network_Subnet"}}}},
       "[]"},
      {"deauthorize, nothing", [&] { return manager->DeauthorizeHostToVolume(4, {}, {}, {}, {}).has_value(); }, "POST",
       FakeAPI::Path(st, "removeAccessFromHostList", 4), "", json{json::array()}, "[]"},
      {"deauthorize a server",
       [&] { return manager->DeauthorizeHostToVolume(4, {}, std::vector<std::int64_t>{8}, {}, {}).has_value(); },
       "POST", FakeAPI::Path(st, "removeAccessFromHostList", 4), "",
       json{{{{"id", 8}, {"objectType", "Dravine_Virtual_Guest"}}}}, "[]"},
      {"password", [&] { return manager->SetCredentialPassword(3, "pw").has_value(); }, "POST",
       FakeAPI::Path("Network_Storage_Allowed_Host", "setCredentialPassword", 3), "", json{"pw"}, "true"},
      {"lun", [&] { return manager->SetLunId(4, 12).has_value(); }, "POST", FakeAPI::Path(st, "createOrUpdateLunId", 4),
       "", json{12}, R"({"value":"12"})"},
      {"schedules", [&] { return manager->GetVolumeSnapshotSchedules(4).has_value(); }, "GET",
       FakeAPI::Path(st, "getObject", 4), "mask[schedules[type,properties[type]]]", nullptr},
      {"snapshots", [&] { return manager->GetVolumeSnapshotList(4).has_value(); }, "GET",
       FakeAPI::Path(st, "getSnapshots", 4),
       "mask[id,username,notes,snapshotSizeBytes,storageType.keyName,snapshotCreationTimestamp,hourlySchedule,"
       "dailySchedule,weeklySchedule]",
       nullptr, "[]"},
      {"create snapshot", [&] { return manager->CreateSnapshot(4, "before upgrade").has_value(); }, "POST",
       FakeAPI::Path(st, "createSnapshot", 4), "", json{"before upgrade"}},
      {"delete snapshot", [&] { return manager->DeleteSnapshot(40).has_value(); }, "DELETE",
       FakeAPI::Path(st, "deleteObject", 40), "", nullptr, "true"},
      {"restore", [&] { return manager->RestoreFromSnapshot(4, 40).has_value(); }, "POST",
       FakeAPI::Path(st, "restoreFromSnapshot", 4), "", json{40}, "true"},
      {"enable hourly, hour and day sent", [&] { return manager->EnableSnapshot(4, "HOURLY", 3, 0, 0, "").has_value(); },
       "POST", FakeAPI::Path(st, "enableSnapshots", 4), "", json{"HOURLY", 3, 0, 0, ""}, "true"},
      {"enable weekly", [&] { return manager->EnableSnapshot(4, "WEEKLY", 2, 30, 5, "SUNDAY").has_value(); }, "POST",
       FakeAPI::Path(st, "enableSnapshots", 4), "", json{"WEEKLY", 2, 30, 5, "SUNDAY"}, "true"},
      {"disable", [&] { return manager->DisableSnapshots(4, "DAILY").has_value(); }, "POST",
       FakeAPI::Path(st, "disableSnapshots", 4), "", json{"DAILY"}, "true"},
      {"fail over", [&] { return manager->FailOverToReplicant(4, 44).has_value(); }, "POST",
       FakeAPI::Path(st, "failoverToReplicant", 4), "", json{44}, "true"},
      {"fail back", [&] { return manager->FailBackFromReplicant(4).has_value(); }, "GET",
       FakeAPI::Path(st, "failbackFromReplicant", 4), "", nullptr, "true"},
      {"partners", [&] { return manager->GetReplicationPartners(4).has_value(); }, "GET",
       FakeAPI::Path(st, "getReplicationPartners", 4), "", nullptr, "[]"},
      {"replication locations", [&] { return manager->GetReplicationLocations(4).has_value(); }, "GET",
       FakeAPI::Path(st, "getValidReplicationTargetDatacenterLocations", 4), "", nullptr, "[]"},
  };
  ASSERT_NO_FATAL_FAILURE(ExpectCallsSent(api, cases, {.noFilter = true, .noResultLimit = true}));

  const std::size_t before = api.Count();
  auto unknown = manager->GetVolumeDetails("tape", 4, "");
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().Text(), "Invalid volume type");
  EXPECT_EQ(api.Count(), before);
}

TEST(StorageManager, VolumeListings) {
  FakeAPI api;
  auto manager = NewStorageManager(api.Rest());
  struct Case {
    std::string kind, datacenter, user, type;
    std::int64_t order;
    std::string path;
    json filter;
  };
  const json blockAny = {{"operation", "*= BLOCK_STORAGE"}};
  const Case cases[] = {
      {"block", "", "", "", 0, kIscsi, json{{"iscsiNetworkStorage", {{"storageType", {{"keyName", blockAny}}}}}}},
      {"file", "", "", "performance", 0, kNas,
       json{{"nasNetworkStorage",
             {{"serviceResource", {{"type", {{"type", {{"operation", "!= *NAS"}}}}}}},
              {"storageType", {{"keyName", {{"operation", "PERFORMANCE_FILE_STORAGE"}}}}}}}}},
      {"block", "Dal13", "SL01", "Endurance", 77, kIscsi,
       json{{"iscsiNetworkStorage",
             {{"serviceResource", {{"datacenter", {{"name", {{"operation", "Dal13"}}}}}}},
              {"username", {{"operation", "SL01"}}},
              {"storageType", {{"keyName", {{"operation", "ENDURANCE_BLOCK_STORAGE"}}}}},
              {"billingItem", {{"orderItem", {{"order", {{"id", {{"operation", 77}}}}}}}}}}}}},
  };
  api.Paged(kIscsi, 250);
  api.Paged(kNas, 0);
  for (const auto& c : cases) {
    const std::size_t before = api.Count();
    auto volumes = manager->ListVolumes(c.kind, c.datacenter, c.user, c.type, c.order);
    ASSERT_TRUE(volumes.has_value()) << volumes.error().Text();
    const auto sent = api.Last();
    EXPECT_EQ(sent.Path, c.path);
    EXPECT_EQ(sent.Filter, c.filter) << sent.Filter.dump();
    if (c.kind == "block") {
      ASSERT_EQ(volumes->size(), 250u);
      EXPECT_EQ(volumes->back().id, 250);
      EXPECT_EQ(api.Count() - before, 4u);  // offsets 0, 100, 200 and the empty 300
      EXPECT_EQ(sent.ResultLimit, "300,100");
      EXPECT_EQ(sent.Mask,
                "mask[id,username,lunId,capacityGb,bytesUsed,serviceResource.datacenter.name,"
                "serviceResourceBackendIpAddress,storageType.keyName,activeTransactionCount,"
                "billingItem.orderItem.order[id,userRecord.username],notes]");
    } else {
      EXPECT_TRUE(volumes->empty());
      EXPECT_EQ(api.Count() - before, 1u);
      EXPECT_EQ(sent.Mask,
                "mask[id,username,capacityGb,bytesUsed,serviceResource.datacenter.name,serviceResourceBackendIpAddress,"
                "activeTransactionCount,fileNetworkMountAddress,storageType.keyName,notes,"
                "billingItem.orderItem.order[id,userRecord.username]]");
    }
  }

  // A kind in another letter case calls nothing; a failing second page gives its error alone.
  const std::size_t before = api.Count();
  auto refused = manager->ListVolumes("Block", "", "", "", 0);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().Text(), "Invalid volume type");
  EXPECT_EQ(api.Count(), before);
  api.Server.Route("GET", kIscsi, [](const test_support::RecordedRequest& r) {
    if (r.Query.find("resultLimit=0%2C100") != std::string::npos || r.Query.find("resultLimit=0,100") != std::string::npos) {
      return Reply{200, {}, R"([{"id":1}])"};
    }
    return Reply{500, {}, R"({"error":"Page failed","code":"Dravine_Exception_Public"})"};
  });
  auto failed = manager->ListVolumes("block", "", "", "", 0);
  ASSERT_FALSE(failed.has_value());
  EXPECT_NE(failed.error().Text().find("Page failed"), std::string::npos) << failed.error().Text();
  EXPECT_EQ(api.Count(), before + 2);
}

TEST(StorageManager, DatacenterNamesInByteOrder) {
  FakeAPI api;
  auto manager = NewStorageManager(api.Rest());
  api.Server.Route("GET", FakeAPI::Path("Location_Datacenter", "getDatacenters"),
                   Reply{200, {}, R"([{"name":"dal13"},{"name":"Ams01"},{"name":"ams03"},{"id":4}])"});
  auto names = manager->GetAllDatacenters();
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(*names, (std::vector<std::string>{"Ams01", "ams03", "dal13"}));
  EXPECT_EQ(api.Last().Mask, "");
  EXPECT_EQ(api.Last().Filter, nullptr);
}

TEST(StorageManager, Cancellation) {
  FakeAPI api;
  auto manager = NewStorageManager(api.Rest());
  const std::string volume = FakeAPI::Path("Network_Storage", "getObject", 4);
  const std::string cancel50 = FakeAPI::Path("Billing_Item", "cancelItem", 50);
  api.Server.Route("GET", volume, Reply{200, {}, R"({"id":4,"billingItem":{"id":50,"activeChildren":[
      {"id":51,"categoryCode":"storage_service_enterprise"},{"id":52},{"id":53,"categoryCode":"storage_snapshot_space"},
      {"id":54,"categoryCode":"storage_snapshot_space"}]}})"});
  api.Server.Route("POST", cancel50, Reply{200, {}, "true"});
  api.Server.Route("POST", FakeAPI::Path("Billing_Item", "cancelItem", 53), Reply{200, {}, "true"});

  ASSERT_TRUE(manager->CancelVolume("tape", 4, "gone", false).has_value());  // a mask given: the kind is not checked
  auto requests = api.Server.Requests();
  EXPECT_EQ(testing::Decode(requests[requests.size() - 2]).Mask, "mask[id,billingItem.id]");
  EXPECT_EQ(api.Last().Path, cancel50);
  EXPECT_EQ(api.Last().Parameters, (json{false, true, "gone", ""}));

  ASSERT_TRUE(manager->CancelSnapshotSpace("block", 4, "space", true).has_value());
  requests = api.Server.Requests();
  EXPECT_EQ(testing::Decode(requests[requests.size() - 2]).Mask, "mask[id,billingItem.activeChildren]");
  EXPECT_EQ(api.Last().Path, FakeAPI::Path("Billing_Item", "cancelItem", 53));  // the first match only
  EXPECT_EQ(api.Last().Parameters, (json{true, true, "space", ""}));

  struct Case {
    std::string reply;
    bool snapshot;
    std::string error;
  };
  const Case cases[] = {
      {R"({"id":4})", false, "No billing item is found to cancel."},
      {R"({"id":4,"billingItem":{}})", false, "No billing item is found to cancel."},
      {R"({"id":4})", true, "No snapshot space found to cancel."},
      {R"({"id":4,"billingItem":{"id":50,"activeChildren":[{"id":51,"categoryCode":"storage_service"}]}})", true,
       "No snapshot space found to cancel."},
      {R"({"id":4,"billingItem":{"id":50,"activeChildren":[{"id":0,"categoryCode":"storage_snapshot_space"}]}})", true,
       "No snapshot space found to cancel."},
  };
  for (const auto& c : cases) {
    api.Server.Route("GET", volume, Reply{200, {}, c.reply});
    const std::size_t before = api.Count();
    auto result = c.snapshot ? manager->CancelSnapshotSpace("file", 4, "r", false) : manager->CancelVolume("file", 4, "r", false);
    ASSERT_FALSE(result.has_value()) << c.reply;
    EXPECT_EQ(result.error().Text(), c.error);
    EXPECT_EQ(api.Count(), before + 1);  // nothing cancelled
  }
}

TEST(StorageUtils, HostTemplatesInKindOrder) {
  auto hosts = PopulateHostTemplates({5, 6}, {}, {7}, {9});
  ASSERT_EQ(hosts.size(), 4u);
  const std::pair<std::int64_t, std::string> expected[] = {
      {5, "Dravine_Hardware"}, {6, "Dravine_Hardware"}, {7, "Dravine_Network_Subnet_IpAddress"}, {9, "Dravine_Network_Subnet"}};
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    EXPECT_EQ(hosts[i].id, expected[i].first);
    EXPECT_EQ(hosts[i].objectType, expected[i].second);
  }
  EXPECT_TRUE(PopulateHostTemplates({}, {}, {}, {}).empty());
}

}  // namespace
}  // namespace managers
