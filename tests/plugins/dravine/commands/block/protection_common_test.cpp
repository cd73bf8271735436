// The pure helpers of the block and file protection commands: tiers, week days, access-list names and
// snapshot schedule rows.
#include "plugins/dravine/commands/block/protection_common.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "infra/datatypes/records/hardware.hpp"
#include "infra/datatypes/records/network.hpp"
#include "infra/datatypes/records/virtual.hpp"

namespace dravine::storage {
namespace {

TEST(ProtectionCommonTest, AcceptedTiersAreExactlyNoneAndTheFourTiers) {
  const std::pair<double, bool> cases[] = {{0, true},   {0.25, true},       {2, true},      {4, true},
                                           {10, true},  {0.5, false},       {3, false},     {1, false},
                                           {-4, false}, {0.2500001, false}, {9.999, false}, {100, false}};
  for (const auto& [tier, accepted] : cases) EXPECT_EQ(IsAcceptedTier(tier), accepted) << tier;
}

TEST(ProtectionCommonTest, WeekDaysStartOnSunday) {
  const std::array<std::string, 7> expected = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                               "THURSDAY", "FRIDAY", "SATURDAY"};
  for (std::size_t day = 0; day < expected.size(); ++day) EXPECT_EQ(kWeekdayNames[day], expected[day]) << day;
}

TEST(ProtectionCommonTest, HostNamesJoinTheirPartsAndAddANonEmptyNote) {
  struct SubnetCase {
    std::optional<std::string> identifier;
    std::optional<std::int64_t> cidr;
    std::optional<std::string> note;
    std::string name;
  };
  const SubnetCase subnets[] = {
      {"10.0.0.0", 24, "db", "10.0.0.0/24(db)"},
      {"10.0.0.0", 24, "", "10.0.0.0/24"},
      {"10.0.0.0", 24, std::nullopt, "10.0.0.0/24"},
      {std::nullopt, std::nullopt, std::nullopt, "/"},
      {std::nullopt, 26, "x", "/26(x)"},
  };
  for (const auto& c : subnets) {
    managers::ListedSubnet subnet;
    subnet.networkIdentifier = c.identifier;
    subnet.cidr = c.cidr;
    subnet.note = c.note;
    EXPECT_EQ(HostName(subnet), c.name);
  }

  managers::ListedAddress address;
  address.ipAddress = "10.1.2.3";
  address.note = "x";
  EXPECT_EQ(HostName(address), "10.1.2.3(x)");
  address.note = "";
  EXPECT_EQ(HostName(address), "10.1.2.3");
  address.ipAddress.reset();
  EXPECT_EQ(HostName(address), "");

  managers::ListedAccess::Guest guest;
  EXPECT_EQ(HostName(guest), ".");
  guest.hostname = "web";
  guest.domain = "example.test";
  EXPECT_EQ(HostName(guest), "web.example.test");
  managers::ListedAccess::Hardware hardware;
  hardware.domain = "example.test";
  EXPECT_EQ(HostName(hardware), ".example.test");
}

datatypes::Network_Storage_Schedule_Property property(std::optional<std::string> key,
                                                      std::optional<std::string> value) {
  datatypes::Network_Storage_Schedule_Property p;
  if (key) {
    p.type.emplace();
    p.type->keyname = std::move(key);
  }
  p.value = std::move(value);
  return p;
}

TEST(ProtectionCommonTest, ScheduleRows) {
  struct Case {
    const char* what;
    std::optional<std::int64_t> id;
    std::optional<std::int64_t> active;
    bool hasType;
    std::optional<std::string> keyname;
    std::vector<datatypes::Network_Storage_Schedule_Property> properties;
    std::array<std::string, 13> row;
  };
  const Case cases[] = {
      {"snapshot schedule with its properties",
       7,
       1,
       true,
       "SNAPSHOT_WEEKLY",
       {property("MINUTE", "30"), property("HOUR", "2"), property("DAY_OF_WEEK", "WEDNESDAY"),
        property("SNAPSHOT_LIMIT", "-1")},
       {"7", "*", "WEEKLY", "-", "-", "30", "2", "-", "-", "WEDNESDAY", "-", "-", "*"}},
      {"replication schedule; the first of two HOUR properties counts",
       8,
       std::nullopt,
       true,
       "REPLICATION_HOURLY",
       {property("HOUR", "4"), property("HOUR", "5"), property("DAY_OF_MONTH", "-1"), property("MONTH_OF_YEAR", "3")},
       {"8", "", "HOURLY", "*", "-", "-", "4", "-", "-", "-", "*", "3", "-"}},
      {"an Active of 0 shows no star",
       9,
       0,
       true,
       "SNAPSHOT_DAILY",
       {property("DAY", "1"), property("WEEK", "2")},
       {"9", "", "DAILY", "-", "-", "-", "-", "1", "2", "-", "-", "-", "-"}},
      {"every occurrence of both prefixes goes",
       std::nullopt,
       2,
       true,
       "REPLICATION_SNAPSHOT_REPLICATION_DAILY",
       {},
       {"-", "*", "DAILY", "*", "-", "-", "-", "-", "-", "-", "-", "-", "-"}},
      {"no type; properties without a type or a value",
       10,
       std::nullopt,
       false,
       std::nullopt,
       {property(std::nullopt, "1"), property("MINUTE", std::nullopt), property("MINUTE", "5"), property("hour", "3")},
       {"10", "", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}},
      {"a type without a key name",
       11,
       std::nullopt,
       true,
       std::nullopt,
       {},
       {"11", "", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}},
  };
  for (const auto& c : cases) {
    datatypes::Network_Storage_Schedule schedule;
    schedule.id = c.id;
    schedule.active = c.active;
    if (c.hasType) {
      schedule.type.emplace();
      schedule.type->keyname = c.keyname;
    }
    if (!c.properties.empty()) schedule.properties = c.properties;
    EXPECT_EQ(ScheduleRow(schedule), c.row) << c.what;
  }

  datatypes::Network_Storage_Schedule dated;
  dated.createDate = *datatypes::Time::Parse("2024-05-06T10:20:30+02:00");
  EXPECT_EQ(ScheduleRow(dated)[4], "2024-05-06T08:20:30Z");
}

}  // namespace
}  // namespace dravine::storage
