// The pure parts of the volume commands: the storage lists' column check, the endurance tier per IOPS
// and the rows of the options catalogue of each kind.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/dravine/commands/block/volume_detail.hpp"
#include "plugins/dravine/commands/block/volume_list.hpp"
#include "plugins/dravine/commands/block/volume_options.hpp"

namespace dravine::block {
namespace {

using Columns = std::vector<std::string>;

TEST(VolumeColumns, ValidateColumnsOfBothKinds) {
  struct Case {
    Kind kind;
    std::string sortby;
    Columns requested;
    Columns shown;      // empty: the error below
    std::string error;
  };
  const Columns blockDefaults = VolumeListColumns(Kind::Block).defaults;
  const Columns fileDefaults = VolumeListColumns(Kind::File).defaults;
  const Case cases[] = {
      {Kind::Block, "", {}, blockDefaults, ""},
      {Kind::File, "", {}, fileDefaults, ""},
      {Kind::Block, "created_by", {"notes", "id", "id"}, {"notes", "id", "id"}, ""},
      {Kind::Block, "lunId", {"lunId"}, {"lunId"}, ""},
      {Kind::File, "mount_addr", {"mount_addr", "created_by"}, {"mount_addr", "created_by"}, ""},
      {Kind::File, "lunId", {}, {}, "--sortby 'lunId' is not supported."},
      {Kind::Block, "mount_addr", {}, {}, "--sortby 'mount_addr' is not supported."},
      {Kind::Block, "notes", {}, {}, "--sortby 'notes' is not supported."},
      {Kind::Block, "Id", {}, {}, "--sortby 'Id' is not supported."},
      // The sort key is tested first.
      {Kind::File, "x", {"y"}, {}, "--sortby 'x' is not supported."},
      {Kind::File, "", {"id", "lunId", "bad"}, {}, "--columns 'lunId' is not supported."},
      {Kind::Block, "", {"id,username"}, {}, "--columns 'id,username' is not supported."},
      {Kind::Block, "", {"ID"}, {}, "--columns 'ID' is not supported."},
  };
  for (const auto& c : cases) {
    const auto& lists = VolumeListColumns(c.kind);
    auto shown = validateColumns(c.sortby, c.requested, lists.defaults, lists.optional, lists.sortable);
    if (c.shown.empty()) {
      ASSERT_FALSE(shown.has_value()) << c.sortby;
      EXPECT_EQ(shown.error().Text(), c.error);
    } else {
      ASSERT_TRUE(shown.has_value()) << shown.error().Text();
      EXPECT_EQ(*shown, c.shown);
    }
  }
  EXPECT_EQ(blockDefaults[7], "lunId");
  EXPECT_EQ(fileDefaults.back(), "mount_addr");
}

TEST(VolumeDetail, TierPerIops) {
  const std::pair<const char*, const char*> cases[] = {
      {"LOW_INTENSITY_TIER", "0.25"}, {"READHEAVY_TIER", "2"}, {"WRITEHEAVY_TIER", "4"},
      {"10_IOPS_PER_GB", "10"},       {"readheavy_tier", "0"}, {"", "0"},
  };
  for (const auto& [tier, perIops] : cases) EXPECT_EQ(TierPerIops(tier), perIops) << tier;
}

TEST(VolumeOptions, RowsOfEachKind) {
  const auto block = VolumeOptionsRows(Kind::Block, {"ams01", "dal09"});
  const auto file = VolumeOptionsRows(Kind::File, {});
  auto labels = [](const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row[0]);
    return out;
  };
  EXPECT_EQ(labels(block), (Columns{"Storage Type", "Size (GB)", "OS Type", "IOPS", "Tier", "Location",
                                    "Snapshot Size (GB)", "Note:"}));
  EXPECT_EQ(labels(file), (Columns{"Storage Type", "Size (GB)", "IOPS", "Tier", "Location", "Snapshot Size (GB)",
                                   "Note:"}));
  EXPECT_EQ(block[2][1], "HYPER_V,LINUX,VMWARE,WINDOWS_2008,WINDOWS_GPT,WINDOWS,XEN");
  EXPECT_EQ(block[5][1], "ams01,dal09");
  EXPECT_EQ(file[4][1], "");
  // The nested tables: header line first, one line per row, a final line break.
  const std::string& iops = block[3][1];
  EXPECT_EQ(iops.substr(0, iops.find('\n')),
            "Size (GB)   20     40     80     100    250    500             1000            2000-3000       "
            "4000-7000       8000-9000       10000-12000   ");
  EXPECT_NE(iops.find("\nMin IOPS    100    100    100    100    100    100             100             200   "),
            std::string::npos)
      << iops;
  EXPECT_TRUE(iops.ends_with("6000 or 48000   \n")) << iops;
  const std::string& snapshots = file[5][1];
  EXPECT_EQ(std::count(snapshots.begin(), snapshots.end(), '\n'), 12);
  EXPECT_NE(snapshots.find("\n2000-3000           0,5,10,20,40,60,80,100,150,200,250,300,350,400,450,500,600,700,1000,2000"),
            std::string::npos)
      << snapshots;
}

}  // namespace
}  // namespace dravine::block
