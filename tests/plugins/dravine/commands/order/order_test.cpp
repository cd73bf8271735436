// The grouping of catalogue items by category code, and the extras read from a file.
#include "plugins/dravine/commands/order/order.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/scoped_env.hpp"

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

// The extras file is read as the text it holds, as a Windows shell writes it too (file_helpers::ReadUserText).
TEST(ReadExtras, ReadsTheFileAsText) {
  test_support::ScopedTempDir tmp;
  std::ofstream(tmp.Sub("marked.json"), std::ios::binary) << "\xEF\xBB\xBF{\"quantity\":9}\r\n";
  std::ofstream(tmp.Sub("utf16.json"), std::ios::binary) << std::string("\xFF\xFE{\0\"\0q\0u\0a\0n\0t\0i\0t\0y\0\"\0:\0009\0}\0", 30);
  for (const char* name : {"marked.json", "utf16.json"}) {
    auto extras = ReadExtras("@" + tmp.Sub(name));
    ASSERT_TRUE(extras) << name << ": " << extras.error().Text();
    EXPECT_EQ(extras->quantity, 9) << name;
  }
}

}  // namespace
}  // namespace dravine::order
