// Tests of the resource-group chooser, which the policy commands use too.
#include <gtest/gtest.h>
#include <string>
#include <utility>

#include "commands/resource/group/group.hpp"
#include "src/commands/session_simple/session_fixture.hpp"

namespace commands::resource::group {
namespace {

class ChooserTest : public ::testing::Test, protected session_test::SessionTest {};

TEST_F(ChooserTest, RefusesWhatIsNoRowNumberAndAsksAgain) {
  const auto group = [](std::string id, std::string name, bool isDefault, std::string state) {
    models::ResourceGroup g;
    g.ID = std::move(id);
    g.Name = std::move(name);
    g.Default = isDefault;
    g.State = std::move(state);
    return g;
  };
  const std::vector<models::ResourceGroup> groups = {
      group("g1", "a", false, "ACTIVE"),
      group("g2", "b", true, "ACTIVE"),
      group("g3", "c", false, "SUSPENDED"),
  };
  resetUI("0\n4\nx\n3\n");
  auto chosen = ChooseResourceGroup(groups, *ui);
  ASSERT_TRUE(chosen) << chosen.error().Text();
  EXPECT_EQ(chosen->ID, "g3");
  const std::string shown = out.str() + err.str();
  EXPECT_EQ(out.str().rfind("Select a resource group:\n"
                            "Index   ID   Name   Default Resource Group   State   \n"
                            "1       g1   a      false                    ACTIVE   \n"
                            "2       g2   b      true                     ACTIVE   \n"
                            "3       g3   c      false                    SUSPENDED   \n"
                            "Enter a number [1..3]:",
                            0),
            0u)
      << out.str();
  size_t refusals = 0;
  for (size_t at = shown.find("Incorrect input. Enter a number between 1 and 3. Please try again.");
       at != std::string::npos; at = shown.find("Incorrect input", at + 1)) {
    ++refusals;
  }
  EXPECT_EQ(refusals, 3u);

  resetUI("");
  auto closed = ChooseResourceGroup(groups, *ui);
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error().Text().rfind("Could not read from input: ", 0), 0u);
}

}  // namespace
}  // namespace commands::resource::group
