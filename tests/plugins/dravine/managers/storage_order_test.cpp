// Tests of the storage price finders over package records, and of volume and snapshot-space orders
// against a fake API on 127.0.0.1.
#include <gtest/gtest.h>

#include "fake_api.hpp"
#include "infra/datatypes/json.hpp"
#include "infra/datatypes/result.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "plugins/dravine/managers/storage_utils.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::FakeAPI;

// One package with a price of every kind, a located decoy before each standard one.
const char* kStoragePackage = R"({"id":759,"name":"Storage As A Service","items":[
  {"keyName":"SAAS","prices":[{"id":1,"locationGroupId":9,"categories":[{"categoryCode":"storage_as_a_service"}]},
                              {"id":2,"categories":[{"categoryCode":"storage_as_a_service"}]}]},
  {"keyName":"BLOCK","prices":[{"id":3,"categories":[{"categoryCode":"storage_block"}]}]},
  {"keyName":"FILE","prices":[{"id":4,"categories":[{"categoryCode":"storage_file"}]}]},
  {"keyName":"STORAGE_SPACE_FOR_0_25_IOPS_PER_GB","capacityMinimum":"20","capacityMaximum":"12000",
   "prices":[{"id":5,"categories":[{"categoryCode":"performance_storage_space"}]}]},
  {"keyName":"STORAGE_SPACE_FOR_2_IOPS_PER_GB","capacityMinimum":"20","capacityMaximum":"100",
   "prices":[{"id":6,"categories":[{"categoryCode":"performance_storage_space"}]}]},
  {"keyName":"STORAGE_SPACE_FOR_2_IOPS_PER_GB","capacityMinimum":"101","capacityMaximum":"12000",
   "prices":[{"id":7,"categories":[{"categoryCode":"performance_storage_space"}]}]},
  {"capacity":300,"itemCategory":{"categoryCode":"storage_tier_level"},
   "prices":[{"id":8,"categories":[{"categoryCode":"storage_tier_level"}]}]},
  {"capacity":200,"itemCategory":{"categoryCode":"storage_tier_level"},
   "prices":[{"id":9,"categories":[{"categoryCode":"storage_tier_level"}]}]},
  {"keyName":"1000_1999_GBS","capacityMinimum":"1000","capacityMaximum":"1999","itemCategory":{"categoryCode":"performance_storage_space"},
   "prices":[{"id":10,"categories":[{"categoryCode":"performance_storage_space"}]}]},
  {"capacityMinimum":"100","capacityMaximum":"6000","itemCategory":{"categoryCode":"performance_storage_iops"},
   "prices":[{"id":11,"capacityRestrictionType":"STORAGE_SPACE","capacityRestrictionMinimum":"20","capacityRestrictionMaximum":"999","categories":[{"categoryCode":"performance_storage_iops"}]},
             {"id":12,"capacityRestrictionType":"STORAGE_SPACE","capacityRestrictionMinimum":"1000","capacityRestrictionMaximum":"1999","categories":[{"categoryCode":"performance_storage_iops"}]}]},
  {"capacity":20,"prices":[
     {"id":13,"capacityRestrictionType":"STORAGE_TIER_LEVEL","capacityRestrictionMinimum":"200","capacityRestrictionMaximum":"200","categories":[{"categoryCode":"storage_snapshot_space"}]},
     {"id":14,"capacityRestrictionType":"IOPS","capacityRestrictionMinimum":"100","capacityRestrictionMaximum":"6000","categories":[{"categoryCode":"storage_snapshot_space"}]}]},
  {"itemCategory":{"categoryCode":"performance_storage_replication"},"prices":[
     {"id":15,"capacityRestrictionType":"STORAGE_TIER_LEVEL","capacityRestrictionMinimum":"300","capacityRestrictionMaximum":"300","categories":[{"categoryCode":"performance_storage_replication"}]},
     {"id":16,"capacityRestrictionType":"STORAGE_TIER_LEVEL","capacityRestrictionMinimum":"200","capacityRestrictionMaximum":"200","categories":[{"categoryCode":"performance_storage_replication"}]},
     {"id":17,"capacityRestrictionType":"IOPS","capacityRestrictionMinimum":"100","capacityRestrictionMaximum":"6000","categories":[{"categoryCode":"performance_storage_replication"}]}]}
]})";

template <class R>
errs::Result<> decodeJSON(std::string_view text, R& out) {
  auto doc = datatypes::DecodeJSON(text);
  if (!doc) return std::unexpected(doc.error());
  datatypes::DecodeState st;
  datatypes::Out(out).Decode(*doc, st);
  return st.Result();
}

datatypes::Product_Package package(const char* text = kStoragePackage) {
  datatypes::Product_Package record;
  auto decoded = decodeJSON(text, record);
  EXPECT_TRUE(decoded.has_value());
  return record;
}

// The order sent, each price reduced to its id.
json priceIds(json sent) {
  for (auto& order : sent) {
    if (!order.is_object() || !order.contains("prices")) continue;
    for (auto& price : order["prices"]) price = json{{"id", price["id"]}};
  }
  return sent;
}

std::vector<std::int64_t> ids(const errs::Result<std::vector<datatypes::Product_Item_Price>>& prices) {
  std::vector<std::int64_t> out;
  if (prices) {
    for (const auto& p : *prices) out.push_back(p.id.value_or(-1));
  }
  return out;
}

TEST(StoragePriceFinders, VolumePricesInStepOrder) {
  const auto pkg = package();
  struct Case {
    std::string kind, type;
    std::int64_t size;
    double tier;
    std::int64_t iops, snapshot;
    std::vector<std::int64_t> prices;
    std::string error;
  };
  const Case cases[] = {
      {"block", "endurance", 100, 2, 0, 0, {2, 3, 6, 9}, ""},
      {"file", "endurance", 500, 2, 0, 20, {2, 4, 7, 9, 13}, ""},
      {"file", "endurance", 500, 2.5, 0, 0, {}, "Could not find price for endurance tier level, tier=2.5"},
      {"block", "endurance", 100, 0.25, 0, 0, {}, "Could not find price for endurance tier level, tier=0.25"},
      {"block", "performance", 1000, 0, 500, 20, {2, 3, 10, 12, 14}, ""},
      {"block", "performance", 2000, 0, 500, 0, {}, "Could not find price for performance storage space, size=2000"},
      {"block", "performance", 1000, 0, 7000, 0, {},
       "Could not find price for iops for the given volume, size=1000,,Iops=7000"},
      {"block", "Performance", 1000, 0, 500, 0, {}, "Invalid storage type Performance"},
      {"block", "endurance", 100, 2, 500, 20, {}, "Specify either tier or iops, unable to specify both"},
      {"block", "endurance", 10, 2, 0, 0, {}, "Could not find price for endurance storage space, size=10 tier=2"},
      {"tape", "endurance", 100, 2, 0, 0, {}, "Could not find price with the category: storage_tape"},
  };
  for (const auto& c : cases) {
    auto prices = FindVolumePrices(pkg, c.kind, c.type, c.size, c.tier, c.iops, c.snapshot);
    if (!c.error.empty()) {
      ASSERT_FALSE(prices.has_value()) << c.error;
      EXPECT_EQ(prices.error().Text(), c.error);
      continue;
    }
    ASSERT_TRUE(prices.has_value()) << prices.error().Text();
    EXPECT_EQ(ids(prices), c.prices) << c.kind << c.type << c.size;
  }
  EXPECT_EQ(ids(FindVolumePricesUpgrade(pkg, "tape", "endurance", 100, 2, 0)), (std::vector<std::int64_t>{2, 6, 9}));
  auto space = FindSaasEnduranceSpacePrice(pkg, 500, 2.5);  // 2.5 looks for the key of 2
  ASSERT_TRUE(space.has_value());
  EXPECT_EQ(space->id, 7);

  auto replication = FindSaasReplicationPrice(pkg, 4, 0);
  ASSERT_TRUE(replication.has_value());
  EXPECT_EQ(replication->id, 15);
  auto none = FindSaasReplicationPrice(pkg, 0, 7000);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().Text(), "Could not find price for replication,tier=0,Iops=7000");
}

TEST(StoragePriceFinders, UnreadableBoundsEndTheSearch) {
  const auto pkg = package(R"({"items":[
    {"keyName":"STORAGE_SPACE_FOR_2_IOPS_PER_GB","capacityMinimum":"20"},
    {"keyName":"STORAGE_SPACE_FOR_2_IOPS_PER_GB","capacityMinimum":"20","capacityMaximum":"1e4"},
    {"keyName":"STORAGE_SPACE_FOR_2_IOPS_PER_GB","capacityMinimum":"20","capacityMaximum":"100",
     "prices":[{"id":6,"categories":[{"categoryCode":"performance_storage_space"}]}]}]})");
  auto price = FindSaasEnduranceSpacePrice(pkg, 50, 2);
  ASSERT_FALSE(price.has_value());
  EXPECT_EQ(price.error().Text(), "strconv.Atoi: parsing \"1e4\": invalid syntax");
  EXPECT_EQ(ParseDecimal("-12").value_or(0), -12);
  EXPECT_FALSE(ParseDecimal("").has_value());
  EXPECT_FALSE(ParseDecimal("+").has_value());
}

TEST(StoragePriceFinders, VolumeLookUps) {
  datatypes::Network_Storage volume;
  ASSERT_TRUE(decodeJSON(R"({"storageTierLevel":"READHEAVY_TIER","schedules":[
      {"id":1,"type":{"keyname":"SNAPSHOT_HOURLY"}},{"id":3,"type":{"keyname":"SNAPSHOT_WEEKLY"}}]})", volume).has_value());
  EXPECT_EQ(FindEnduranceTierIOPSPerGB(volume).value_or(0), 2);
  EXPECT_EQ(FindSnapshotScheduleId(volume, "SNAPSHOT_WEEKLY").value_or(0), 3);
  auto daily = FindSnapshotScheduleId(volume, "SNAPSHOT_DAILY");
  ASSERT_FALSE(daily.has_value());
  EXPECT_EQ(daily.error().Text(), "The given snapshot schedule name was not found for the given storage volume.");
  volume.storageTierLevel = "readheavy_tier";
  auto tier = FindEnduranceTierIOPSPerGB(volume);
  ASSERT_FALSE(tier.has_value());
  EXPECT_EQ(tier.error().Text(), "Could not find tier IOPS per GB for this volume.");
}

class StorageOrders : public ::testing::Test {
 protected:
  void SetUp() override {
    api.Server.Route("GET", FakeAPI::Path("Product_Package", "getAllObjects"), Reply{200, {}, std::string("[") + kStoragePackage + "]"});
    api.Server.Route("GET", FakeAPI::Path("Location_Datacenter", "getDatacenters"), Reply{200, {}, R"([{"id":1441195,"name":"dal13"}])"});
    api.Server.Route("POST", kPlace, Reply{200, {}, R"({"orderId":31})"});
  }
  FakeAPI api;
  std::shared_ptr<StorageManager> manager = NewStorageManager(api.Rest());
  const std::string kPlace = FakeAPI::Path("Product_Order", "placeOrder");
  const std::string kVolume = FakeAPI::Path("Network_Storage", "getObject", 4);
};

TEST_F(StorageOrders, NewVolumes) {
  auto receipt = manager->OrderVolume("block", "dal13", "performance", "LINUX", 1000, 0, 500, 20, false);
  ASSERT_TRUE(receipt.has_value()) << receipt.error().Text();
  auto requests = api.Server.Requests();
  const auto packages = testing::Decode(requests[requests.size() - 2]);
  EXPECT_EQ(packages.Mask, "mask[id,name,items[prices[categories],attributes]]");
  EXPECT_EQ(packages.Filter, (json{{"categories", {{"categoryCode", {{"operation", "storage_as_a_service"}}}}},
                                   {"statusCode", {{"operation", "ACTIVE"}}}}));
  EXPECT_EQ(priceIds(api.Last().Parameters),
            (json{{{"complexType", "Dravine_Container_Product_Order_Network_Storage_AsAService"}, {"location", "1441195"},
                   {"packageId", 759}, {"quantity", 1}, {"useHourlyPricing", false}, {"volumeSize", 1000},
                   {"osFormatType", {{"keyName", "LINUX"}}}, {"iops", 500},
                   {"prices", {{{"id", 2}}, {{"id", 3}}, {{"id", 10}}, {{"id", 12}}, {{"id", 14}}}}},
                  false}));

  ASSERT_TRUE(manager->OrderVolume("file", "dal13", "endurance", "LINUX", 100, 2, 0, 0, true).has_value());
  const auto sent = api.Last().Parameters[0];
  EXPECT_FALSE(sent.contains("osFormatType"));
  EXPECT_FALSE(sent.contains("iops"));
  EXPECT_EQ(sent["useHourlyPricing"], true);
}

TEST_F(StorageOrders, OnlyAnUnknownDatacenterBecomesTheHint) {
  const std::size_t before = api.Count();
  auto unknown = manager->OrderVolume("block", "DAL13", "endurance", "", 100, 2, 0, 0, false);
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().Text(),
            "Invalid datacenter name specified. Please provide the lower case short name (e.g.: dal09).");
  EXPECT_EQ(api.Count(), before + 1);  // neither the package nor an order

  api.Server.Route("GET", FakeAPI::Path("Location_Datacenter", "getDatacenters"),
                   Reply{500, {}, R"({"error":"Service down","code":"Dravine_Exception_Public"})"});
  auto down = manager->OrderVolume("block", "dal13", "endurance", "", 100, 2, 0, 0, false);
  ASSERT_FALSE(down.has_value());
  EXPECT_NE(down.error().Text().find("Service down"), std::string::npos) << down.error().Text();
  EXPECT_EQ(down.error().Text().find("lower case short name"), std::string::npos);
  EXPECT_EQ(api.Count(), before + 2);
}

TEST_F(StorageOrders, ModifiedVolumes) {
  struct Case {
    std::string volume;
    double tier;
    std::int64_t size, iops;
    json order;  // null: the error below
    std::string error = "";
  };
  const std::string perf = R"({"id":4,"billingItem":{"id":50},"staasVersion":"2","hasEncryptionAtRest":true,
      "storageType":{"keyName":"PERFORMANCE_BLOCK_STORAGE"},"capacityGb":1500,"provisionedIops":")";
  const std::string endu = R"({"id":4,"billingItem":{"id":50},"staasVersion":"2","hasEncryptionAtRest":true,
      "storageType":{"keyName":"ENDURANCE_BLOCK_STORAGE"},"capacityGb":100,"storageTierLevel":")";
  const Case cases[] = {
      {perf + R"(500"})", 0, 0, 700, json{{"prices", {{{"id", 2}}, {{"id", 10}}, {{"id", 12}}}}, {"volumeSize", 1500}, {"iops", 700}}},
      {perf + R"(500"})", 0, 1200, 0, json{{"prices", {{{"id", 2}}, {{"id", 10}}, {{"id", 12}}}}, {"volumeSize", 1200}, {"iops", 500}}},
      {perf + R"(0"})", 0, 1200, 0, nullptr, "Cannot find volume's provisioned IOPS."},
      {perf + R"(500"})", 0, 0, 0, nullptr, "A size or IOPS value must be given to modify this performance volume."},
      {endu + R"(READHEAVY_TIER"})", 0, 500, 300, json{{"prices", {{{"id", 2}}, {{"id", 7}}, {{"id", 9}}}}, {"volumeSize", 500}}},
      {endu + R"(WRITEHEAVY_TIER"})", 0, 100, 0, nullptr, "Could not find price for endurance storage space, size=100 tier=4"},
      {endu + R"(WRITEHEAVY_TIER"})", 2, 0, 0, json{{"prices", {{{"id", 2}}, {{"id", 6}}, {{"id", 9}}}}, {"volumeSize", 100}}},
      {endu + R"(OTHER"})", 0, 500, 0, nullptr, "Could not find tier IOPS per GB for this volume"},
      {endu + R"(OTHER"})", 0, 0, 0, nullptr, "A size or tier value must be given to modify this endurance volume."},
      {R"({"id":4,"billingItem":{"id":50},"staasVersion":"2","hasEncryptionAtRest":true})", 2, 100, 0, nullptr,
       "Volume does not have a valid storage type (with an appropriate \nkeyName to indicate the volume is a "
       "PERFORMANCE or an ENDURANCE volume)."},
      {R"({"id":4,"staasVersion":"2","hasEncryptionAtRest":true})", 2, 100, 0, nullptr,
       "The volume has been cancelled; unable to modify volume."},
      {R"({"id":4,"billingItem":{},"staasVersion":"1","hasEncryptionAtRest":true})", 2, 100, 0, nullptr,
       "This volume cannot be modified since it does not support Encryption at Rest."},
      {R"({"id":4,"billingItem":{},"staasVersion":"2","hasEncryptionAtRest":false})", 2, 100, 0, nullptr,
       "This volume cannot be modified since it does not support Encryption at Rest."},
  };
  for (const auto& c : cases) {
    api.Server.Route("GET", kVolume, Reply{200, {}, c.volume});
    const std::size_t before = api.Count();
    auto receipt = manager->OrderModifiedVolume("block", 4, c.tier, c.size, c.iops);
    if (c.order.is_null()) {
      ASSERT_FALSE(receipt.has_value()) << c.error;
      EXPECT_EQ(receipt.error().Text(), c.error);
      EXPECT_NE(api.Last().Path, kPlace);
      continue;
    }
    ASSERT_TRUE(receipt.has_value()) << c.volume << ": " << receipt.error().Text();
    EXPECT_EQ(testing::Decode(api.Server.Requests()[before]).Mask,
              "mask[id,billingItem,storageType[keyName],capacityGb,provisionedIops,storageTierLevel,staasVersion,"
              "hasEncryptionAtRest]");
    json order = c.order;
    order["complexType"] = "Dravine_Container_Product_Order_Network_Storage_AsAService_Upgrade";
    order["packageId"] = 759;
    order["volume"] = {{"id", 4}};
    EXPECT_EQ(priceIds(api.Last().Parameters), (json{order, false})) << c.volume;
  }
}

TEST_F(StorageOrders, SnapshotSpace) {
  const std::string base = R"({"serviceResource":{"datacenter":{"id":1441195}},"billingItem":{"categoryCode":"storage_as_a_service"},)";
  struct Case {
    std::string volume;
    double tier;
    std::int64_t iops;
    bool upgrade;
    std::int64_t price;  // 0: the error
    std::string error = "";
  };
  const Case cases[] = {
      {base + R"("storageType":{"keyName":"ENDURANCE_BLOCK_STORAGE"},"storageTierLevel":"READHEAVY_TIER","iops":"9"})", 0, 0, false, 13},
      {base + R"("storageType":{"keyName":"PERFORMANCE_FILE_STORAGE"},"iops":"500"})", 0, 0, true, 14},
      {base + R"("storageType":{"keyName":"performance_FILE_STORAGE"},"iops":"500"})", 0, 0, false, 0, "Invalid storage type"},
      {R"({"billingItem":{},"storageType":{"keyName":"ENDURANCE"}})", 2, 0, false, 0, "Unable to find category code from this volume."},
      {base + R"("storageType":{"keyName":"ENDURANCE_BLOCK_STORAGE"},"storageTierLevel":"NONE"})", 0, 0, false, 0,
       "Could not find tier IOPS per GB for this volume."},
  };
  for (const auto& c : cases) {
    api.Server.Route("GET", kVolume, Reply{200, {}, c.volume});
    const std::size_t before = api.Count();
    auto receipt = manager->OrderSnapshotSpace("block", 4, 20, c.tier, c.iops, c.upgrade);
    auto requests = api.Server.Requests();
    EXPECT_EQ(testing::Decode(requests[before]).Path, FakeAPI::Path("Product_Package", "getAllObjects"));  // the package first
    EXPECT_EQ(testing::Decode(requests[before + 1]).Mask,
              "mask[serviceResource.datacenter.id,billingItem,storageTierLevel,storageType.keyName,iops]");
    if (c.price == 0) {
      ASSERT_FALSE(receipt.has_value()) << c.volume;
      EXPECT_EQ(receipt.error().Text(), c.error);
      EXPECT_EQ(api.Count(), before + 2);
      continue;
    }
    ASSERT_TRUE(receipt.has_value()) << c.volume << ": " << receipt.error().Text();
    const std::string type = c.upgrade ? "Dravine_Container_Product_Order_Network_Storage_Enterprise_SnapshotSpace_Upgrade"
                                       : "Dravine_Container_Product_Order_Network_Storage_Enterprise_SnapshotSpace";
    EXPECT_EQ(priceIds(api.Last().Parameters),
              (json{{{"complexType", type}, {"packageId", 759}, {"prices", {{{"id", c.price}}}}, {"quantity", 1},
                     {"location", "1441195"}, {"volumeId", 4}},
                    false}));
  }
}

TEST_F(StorageOrders, Replicas) {
  const std::string schedules = R"("schedules":[{"id":61,"type":{"keyname":"SNAPSHOT_DAILY"}}],"snapshotCapacityGb":"20",)";
  struct Case {
    std::string volume, schedule, os;
    double tier;
    std::int64_t iops;
    std::vector<std::int64_t> prices;  // empty: the error
    std::string error = "";
  };
  const Case cases[] = {
      {R"({"id":4,"capacityGb":100,)" + schedules + R"("storageType":{"keyName":"ENDURANCE_BLOCK_STORAGE"},
          "storageTierLevel":"READHEAVY_TIER","osType":{"keyName":"LINUX"}})", "DAILY", "", 0, 500, {2, 3, 6, 9, 13, 16}},
      {R"({"id":4,"capacityGb":1000,)" + schedules + R"("storageType":{"keyName":"PERFORMANCE_BLOCK_STORAGE"},"iops":"500"})",
       "DAILY", "WINDOWS", 4, 0, {2, 3, 10, 12, 14, 17}},
      {R"({"id":4,"capacityGb":100,)" + schedules + R"("storageType":{"keyName":"ENDURANCE_BLOCK_STORAGE"}})", "DAILY", "", 2, 0, {},
       "Cannot find primary volume's os-type automatically; must specify manually."},
      {R"({"id":4,"capacityGb":100,)" + schedules + R"("storageType":{"keyName":"ENDURANCE_BLOCK_STORAGE"}})", "HOURLY", "L", 2, 0, {},
       "The given snapshot schedule name was not found for the given storage volume."},
      {R"({"id":4,"capacityGb":100,)" + schedules + R"("billingItem":{"activeChildren":[{"categoryCode":"storage_snapshot_space",
          "cancellationDate":"2026-01-01T00:00:00Z"}]},"storageType":{"keyName":"ENDURANCE_BLOCK_STORAGE"}})", "DAILY", "L", 2, 0, {},
       "The snapshot space for this volume is set for cancellation; unable to order replicant volume."},
      {R"({"id":4,)" + schedules + R"("storageType":{"keyName":"ENDURANCE_BLOCK_STORAGE"}})", "DAILY", "L", 2, 0, {},
       "The volume record carries no capacityGb."},
  };
  for (const auto& c : cases) {
    api.Server.Route("GET", kVolume, Reply{200, {}, c.volume});
    const std::size_t before = api.Count();
    auto receipt = manager->OrderReplicantVolume("block", 4, c.schedule, "dal13", c.tier, c.iops, c.os);
    EXPECT_EQ(testing::Decode(api.Server.Requests()[before]).Mask,
              "mask[id,capacityGb,billingItem.activeChildren,snapshotCapacityGb,schedules,hourlySchedule,dailySchedule,"
              "weeklySchedule,storageType.keyName,iops,storageTierLevel,osType]");
    if (c.prices.empty()) {
      ASSERT_FALSE(receipt.has_value()) << c.volume;
      EXPECT_EQ(receipt.error().Text(), c.error);
      EXPECT_NE(api.Last().Path, kPlace);
      continue;
    }
    ASSERT_TRUE(receipt.has_value()) << c.volume << ": " << receipt.error().Text();
    const auto sent = priceIds(api.Last().Parameters);
    json prices = json::array();
    for (auto id : c.prices) prices.push_back({{"id", id}});
    json order = {{"complexType", "Dravine_Container_Product_Order_Network_Storage_AsAService"}, {"packageId", 759},
                  {"location", "1441195"}, {"quantity", 1}, {"prices", prices}, {"originVolumeId", 4},
                  {"originVolumeScheduleId", 61}, {"volumeSize", c.volume.find("1000") != std::string::npos ? 1000 : 100},
                  {"osFormatType", {{"keyName", c.os.empty() ? "LINUX" : c.os}}}};
    if (c.iops == 0) order["iops"] = 500;
    EXPECT_EQ(sent, (json{order, false}));
  }

  // An unknown datacenter comes back as the look-up's own error, after the volume and the package.
  api.Server.Route("GET", kVolume, Reply{200, {}, cases[0].volume});
  const std::size_t before = api.Count();
  auto unknown = manager->OrderReplicantVolume("block", 4, "DAILY", "nowhere", 0, 0, "");
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().Text(), "Invalid datacenter name specified.");
  EXPECT_EQ(api.Count(), before + 3);
}

TEST(StorageDuplicateChecks, SizesIopsAndTiers) {
  datatypes::Network_Storage origin;
  origin.capacityGb = 100;
  struct SizeCase {
    std::int64_t size, result;
    std::string error;
  };
  const std::string tooLarge = "The requested duplicate volume size is too large. The maximum size for duplicate block "
                               "volumes is 10 times the size of the origin volume or, if the origin volume was also a "
                               "duplicate, 10 times the size of the initial origin volume (i.e. the origin volume from "
                               "which the first duplicate was created in the chain of duplicates). Requested: ";
  const std::string tooSmall = "The requested duplicate volume size is too small. Duplicate volumes must be at least as "
                               "large as their origin volumes.";
  for (const auto& c : {SizeCase{0, 100, ""}, SizeCase{99, 0, tooSmall}, SizeCase{1000, 1000, ""},
                        SizeCase{1001, 0, tooLarge + "1001 GB. Base origin size: 100 GB."}}) {
    auto size = ValidateDuplicateSize(origin, c.size);
    if (c.error.empty()) {
      EXPECT_EQ(size.value_or(-1), c.result) << c.size;
    } else {
      ASSERT_FALSE(size.has_value()) << c.size;
      EXPECT_EQ(size.error().Text(), c.error);
    }
  }
  origin.originalVolumeSize = "50";
  EXPECT_EQ(ValidateDuplicateSize(origin, 500).value_or(-1), 500);
  EXPECT_FALSE(ValidateDuplicateSize(origin, 501).has_value());

  origin.capacityGb = 500;
  origin.provisionedIops = "100";
  EXPECT_FALSE(ValidateDuplicatePerformanceIops(origin, 300, 1000).has_value());
  auto below = ValidateDuplicatePerformanceIops(origin, 1000, 3000);
  ASSERT_FALSE(below.has_value());
  EXPECT_EQ(below.error().Text(), "Origin volume performance is < 0.3 IOPS/GB, duplicate volume performance must also "
                                  "be < 0.3 IOPS/GB. 0.33333334 IOPS/GB (1000/3000) requested.");
  EXPECT_EQ(ValidateDuplicatePerformanceIops(origin, 299, 1000).value_or(-1), 299);
  EXPECT_EQ(ValidateDuplicatePerformanceIops(origin, 0, 5000).value_or(-1), 100);
  origin.capacityGb = 300;
  origin.provisionedIops = "300";
  EXPECT_EQ(ValidateDuplicatePerformanceIops(origin, 100, 300).value_or(-1), 100);
  auto above = ValidateDuplicatePerformanceIops(origin, 250, 1000);
  ASSERT_FALSE(above.has_value());
  EXPECT_EQ(above.error().Text(), "Origin volume performance is >= 0.3 IOPS/GB, duplicate volume performance must also "
                                  "be >= 0.3 IOPS/GB. 0.25 IOPS/GB (250/1000) requested.");

  origin.storageTierLevel = "READHEAVY_TIER";
  EXPECT_EQ(ValidateDuplicateEnduranceTier(origin, 0).value_or(-1), 2);
  EXPECT_EQ(ValidateDuplicateEnduranceTier(origin, 10).value_or(-1), 10);
  auto low = ValidateDuplicateEnduranceTier(origin, 0.25);
  ASSERT_FALSE(low.has_value());
  EXPECT_EQ(low.error().Text(), "Origin volume performance tier is above 0.25 IOPS/GB, duplicate volume performance "
                                "tier must also be above 0.25 IOPS/GB. 0.25 IOPS/GB requested.");
  origin.storageTierLevel = "LOW_INTENSITY_TIER";
  auto high = ValidateDuplicateEnduranceTier(origin, 2);
  ASSERT_FALSE(high.has_value());
  EXPECT_EQ(high.error().Text(), "Origin volume performance tier is 0.25 IOPS/GB, duplicate volume performance tier "
                                 "must also be 0.25 IOPS/GB. 2 IOPS/GB requested.");
}

TEST_F(StorageOrders, Duplicates) {
  api.Server.Route("GET", kVolume, Reply{200, {}, R"({"id":4,"billingItem":{"location":{"id":1441195}},"snapshotCapacityGb":"20",
      "storageType":{"keyName":"ENDURANCE_BLOCK_STORAGE"},"capacityGb":100,"storageTierLevel":"READHEAVY_TIER",
      "osType":{"keyName":"LINUX"}})"});
  auto receipt = manager->OrderDuplicateVolume("block", 4, 0, 0, 700, 0, 0);
  ASSERT_TRUE(receipt.has_value()) << receipt.error().Text();
  EXPECT_EQ(testing::Decode(api.Server.Requests()[0]).Mask,
            "mask[id,billingItem.location,snapshotCapacityGb,storageType.keyName,capacityGb,originalVolumeSize,"
            "provisionedIops,storageTierLevel,osType.keyName]");
  EXPECT_EQ(priceIds(api.Last().Parameters),
            (json{{{"complexType", "Dravine_Container_Product_Order_Network_Storage_AsAService"}, {"packageId", 759},
                   {"location", "1441195"}, {"quantity", 1},
                   {"prices", {{{"id", 2}}, {{"id", 3}}, {{"id", 6}}, {{"id", 9}}, {{"id", 13}}}}, {"volumeSize", 100},
                   {"duplicateOriginVolumeId", 4}, {"osFormatType", {{"keyName", "LINUX"}}}},
                  false}));  // an endurance origin: no iops, no snapshot id

  api.Server.Route("GET", kVolume, Reply{200, {}, R"({"id":4,"billingItem":{"location":{"id":1441195}},"snapshotCapacityGb":"x",
      "capacityGb":100,"osType":{"keyName":"LINUX"}})"});
  const std::size_t before = api.Count();
  auto noSpace = manager->OrderDuplicateVolume("block", 4, 9, 0, 0, 0, 0);
  ASSERT_FALSE(noSpace.has_value());
  EXPECT_EQ(noSpace.error().Text(), "Snapshot space not found for original volume, origin snapshot space is needed for duplication");
  api.Server.Route("GET", kVolume, Reply{200, {}, R"({"id":4,"capacityGb":100})"});
  auto noOs = manager->OrderDuplicateVolume("block", 4, 9, 0, 0, 0, 0);
  ASSERT_FALSE(noOs.has_value());
  EXPECT_EQ(noOs.error().Text(), "Cannot find original volume's os-type");
  auto cancelled = manager->OrderDuplicateVolume("file", 4, 9, 0, 0, 0, 0);
  ASSERT_FALSE(cancelled.has_value());
  EXPECT_EQ(cancelled.error().Text(), "The original volume has been cancelled, unable to order duplicate volume");
  EXPECT_NE(api.Last().Path, kPlace);
  EXPECT_EQ(api.Count(), before + 5);  // the volume and the package where read; nothing placed

  api.Server.Route("GET", kVolume, Reply{200, {}, R"({"id":4,"billingItem":{"location":{"id":1441195}},"snapshotCapacityGb":"20",
      "storageType":{"keyName":"PERFORMANCE_FILE_STORAGE"},"capacityGb":1000,"provisionedIops":"500"})"});
  ASSERT_TRUE(manager->OrderDuplicateVolume("file", 4, 9, 0, 0, 0, 0).has_value());
  const auto sent = api.Last().Parameters[0];
  EXPECT_EQ(sent["iops"], 500);
  EXPECT_EQ(sent["duplicateOriginSnapshotId"], 9);
  EXPECT_FALSE(sent.contains("osFormatType"));
}

}  // namespace
}  // namespace managers
