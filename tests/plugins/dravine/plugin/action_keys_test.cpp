// The action table against the command set's action keys.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "plugins/dravine/metadata/records.hpp"
#include "plugins/dravine/plugin/action_table.hpp"

namespace dravine {
namespace action_keys_test {

// The folders' bindings (and dv call-api's) fill exactly the keys the command set declares: each declared
// key has its command, but dv init and dv help, which the dispatcher runs itself (init without an
// infrastructure session); a key
// bound under a spelling the set does not declare is reported, as is a declared key left unbound.
TEST(DravineActionKeys, EveryDeclaredKeyIsBoundAndNoOther) {
  std::set<std::string, std::less<>> declared;
  for (const auto& key : metadata::ActionKeys()) declared.emplace(metadata::Text(key));
  for (const auto& command : metadata::MetadataCommands()) {
    if (command.SubcommandCount == 0) {
      EXPECT_TRUE(declared.contains(metadata::ActionKey(command))) << metadata::ActionKey(command);
    }
    for (const auto& sub : metadata::Subcommands(command)) {
      EXPECT_TRUE(declared.contains(metadata::ActionKey(sub))) << metadata::ActionKey(sub);
    }
  }
  const std::set<std::string, std::less<>> dispatcherOwn{"dv-help", "dv-init"};
  for (const auto& key : dispatcherOwn) ASSERT_TRUE(declared.contains(key)) << key;

  const ActionTable table = BindActions(frame::Deps{});
  const auto& unboundType = emptySlot("dv-none").target_type();
  std::vector<std::string> undeclared;
  std::vector<std::string> unbound;
  for (const auto& [key, action] : table) {
    if (!declared.contains(key)) {
      undeclared.push_back(key);
    } else if (!dispatcherOwn.contains(key) && action.target_type() == unboundType) {
      unbound.push_back(key);
    }
  }
  EXPECT_EQ(undeclared, std::vector<std::string>{});
  EXPECT_EQ(unbound, std::vector<std::string>{});
  EXPECT_EQ(table.size(), declared.size());
  for (const auto& key : dispatcherOwn) EXPECT_EQ(table.at(key).target_type(), unboundType) << key;
}

}  // namespace action_keys_test
}  // namespace dravine
