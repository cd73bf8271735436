// The commands of one namespace, made apart, against the whole list the plug-in publishes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/detection/detection.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/plugin/metadata.hpp"
#include "plugins/dravine/plugin/plugin.hpp"

namespace dravine {
namespace {

// Every namespace's own list is the whole list's part in that namespace, in the same order, texts and flags
// alike; together they are the whole list.
TEST(DravineNamespaceCommands, EachNamespaceMakesExactlyItsPartOfTheWholeList) {
  detection::JibberJabberDetector detector;
  (void)i18n::Init("en_US", detector);  // no configuration read
  const std::vector<plugin::Command> whole = DravinePlugin().GetMetadata().Commands;
  size_t covered = 0;
  for (const auto& ns : DravinePlugin().GetMetadataWithoutCommands().Namespaces) {
    const std::string path = ns.ParentName.empty() ? ns.Name : ns.ParentName + " " + ns.Name;
    std::vector<plugin::Command> expected;
    for (const auto& command : whole) {
      if (command.Namespace == path) expected.push_back(command);
    }
    const auto own = NamespaceCommands(path);
    ASSERT_TRUE(own.has_value()) << path;
    EXPECT_FALSE(own->empty()) << path;
    EXPECT_EQ(*own, expected) << path;
    covered += own->size();
  }
  EXPECT_EQ(covered, whole.size());
}

TEST(DravineNamespaceCommands, APathOutsideThePluginHasNoCommands) {
  for (const std::string_view path : {"", "d", "dvx", "dv ", "dv nosuch", "iam", "dvblock", "x dv"}) {
    const auto own = NamespaceCommands(path);
    ASSERT_TRUE(own.has_value()) << path;
    EXPECT_TRUE(own->empty()) << path;
  }
}

}  // namespace
}  // namespace dravine
