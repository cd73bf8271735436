// JSON layout of the SDK's configuration records.
#include "sdk/models/models.hpp"

#include <gtest/gtest.h>

#include "common/jsonrec/codec.hpp"

namespace {

using namespace sdk::models;

// Fixes the JSON form of the SDK's configuration records by comparing whole strings, so that a
// change in key spelling, key order or value format shows up, and reads a quota back to check that
// nothing is lost.
TEST(Models, KeysAndOrder) {
  EXPECT_EQ(jsonrec::Marshal(Account{"g", "n", "o"}), R"({"GUID":"g","Name":"n","Owner":"o"})");
  EXPECT_EQ(jsonrec::Marshal(ResourceGroup{"g", "n", "active", true, "q"}),
            R"({"GUID":"g","Name":"n","State":"active","Default":true,"QuotaID":"q"})");
  EXPECT_EQ(jsonrec::Marshal(Region{"z", "n"}), R"({"ZIDOID":"z","Name":"n"})");
  EXPECT_EQ(jsonrec::Marshal(PluginRepo{"n", "u"}), R"({"Name":"n","URL":"u"})");
  EXPECT_EQ(jsonrec::Marshal(SpaceFields{"g", "n", true}), R"({"GUID":"g","Name":"n","AllowSSH":true})");
  // The nested quota uses lower-case keys with underscores, unlike the records around it. The
  // distinct numbers 1 to 5 reveal two swapped fields.
  EXPECT_EQ(jsonrec::Marshal(OrganizationFields{"g", "n", {"q", "quota", 1, 2, 3, 4, true, 5}}),
            R"({"GUID":"g","Name":"n","QuotaDefinition":{"guid":"q","name":"quota","memory_limit":1,)"
            R"("instance_memory_limit":2,"total_routes":3,"total_services":4,"non_basic_services_allowed":true,)"
            R"("app_instance_limit":5}})");
}

TEST(Models, QuotaWithoutGUIDLeavesTheKeyOutAndReadsBack) {
  QuotaFields quota{"", "small", 512, 128, 10, 2, false, 4};
  std::string json = jsonrec::Marshal(quota);
  // An empty GUID drops the key itself instead of writing an empty string.
  EXPECT_EQ(json.find("guid"), std::string::npos);
  QuotaFields back;
  ASSERT_TRUE(jsonrec::Unmarshal(json, back));
  // The missing key must leave the GUID empty after reading, or the records would differ.
  EXPECT_EQ(back, quota);
}

}  // namespace
