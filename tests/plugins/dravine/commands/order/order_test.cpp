// The grouping of catalogue items by category code.
#include "plugins/dravine/commands/order/order.hpp"

#include <gtest/gtest.h>

namespace dravine::order {
namespace {

managers::ListedItem item(const std::string& key, std::optional<std::string> code) {
  managers::ListedItem i;
  i.keyName = key;
  if (code) {
    i.itemCategory.emplace();
    i.itemCategory->member = *code;
  }
  return i;
}

TEST(SortItems, GroupsInByteOrderOfTheCodeKeepingTheOrderWithinEach) {
  const std::vector<managers::ListedItem> items{item("b1", "b"), item("A1", "B"), item("a1", "a"),
                                                   item("b2", "b"), item("none", std::nullopt), item("a2", "a")};
  std::vector<std::vector<std::string>> keys;
  for (const auto& group : sortItems(items)) {
    keys.emplace_back();
    for (const auto& i : group) keys.back().push_back(*i.keyName);
  }
  EXPECT_EQ(keys, (std::vector<std::vector<std::string>>{{"none"}, {"A1"}, {"a1", "a2"}, {"b1", "b2"}}));
  EXPECT_TRUE(sortItems({}).empty());
}

}  // namespace
}  // namespace dravine::order
