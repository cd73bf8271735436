// The bound of decoded records over the infrastructure records: a list result read whole or item by item,
// and a list handed to a sink, stop past it.
#include "common/paging/held_items.hpp"
#include "support/held_bound.hpp"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "infra/datatypes/json.hpp"
#include "infra/datatypes/result.hpp"
#include "test_records.hpp"

namespace held_records_test {
namespace {

using datatypes::DecodeState;
using datatypes::ItemSink;
using datatypes::Out;
using datatypes::ReadJSON;
using datatypes::ReadJSONItems;
using datatypes::Source;
using datatypes::testing::Order_Guest_Upgrade;

constexpr int kItems = 1000;

// Builds a valid JSON array with a comma before each item but the first: with kItems at 3 it would
// be "[{},{},{}]". At 1000 the text is 3001 bytes, so what counts against the bound is the decoded
// records, not a large document.
std::string emptyItems() {
  std::string text = "[";
  for (int i = 0; i < kItems; ++i) text += i ? ",{}" : "{}";
  return text + "]";
}

struct Case {
  const char* name;
  // Reads the kItems empty items into `st`, giving how many were kept or handed over.
  std::function<std::size_t(DecodeState& st)> read;
};

const Case kCases[] = {
    {"a list read whole",
     [](DecodeState& st) {
       std::vector<Order_Guest_Upgrade> items;
       Out(items).Decode(ReadJSON(emptyItems())->Root(), st);
       return items.size();
     }},
    {"a list read item by item",
     [](DecodeState& st) {
       std::vector<Order_Guest_Upgrade> items;
       // The callback returns nothing, so it cannot break off the read: the text is well formed
       // and the result stays true even when `st` has failed at the bound. The stop shows in
       // `items`, which DecodeItem no longer grows.
       EXPECT_TRUE(ReadJSONItems(emptyItems(), [&](const Source& item) { Out(items).DecodeItem(item, st); }));
       return items.size();
     }},
    {"a sink read whole",
     [](DecodeState& st) {
       std::size_t taken = 0;
       ItemSink<Order_Guest_Upgrade> sink{[&](Order_Guest_Upgrade&) { ++taken; }};
       Out(sink).Decode(ReadJSON(emptyItems())->Root(), st);
       return taken;
     }},
    {"a sink read item by item",
     [](DecodeState& st) {
       std::size_t taken = 0;
       ItemSink<Order_Guest_Upgrade> sink{[&](Order_Guest_Upgrade&) { ++taken; }};
       EXPECT_TRUE(ReadJSONItems(emptyItems(), [&](const Source& item) { Out(sink).DecodeItem(item, st); }));
       return taken;
     }},
};

using HeldRecords = test_support::HeldBoundTest;

TEST_F(HeldRecords, ReadingStopsPastTheBoundAndReceivedBytesWidenIt) {
  // Leaves 4096 bytes below the base bound, too little for 1000 decoded records though some may
  // still fit.
  const std::uint64_t nearlyFull = paging::kHeldBaseBytes - 4096;
  for (const Case& c : kCases) {
    paging::BoundHeld(true);
    // Set anew for each case, since the reads before it have moved the count.
    paging::SetHeld({0, nearlyFull});
    DecodeState stopped("json");
    EXPECT_LT(c.read(stopped), std::size_t{kItems}) << c.name;
    ASSERT_TRUE(stopped.Failed()) << c.name;
    EXPECT_TRUE(stopped.Error()->Is<paging::TooManyItemsError>()) << c.name;

    // The same held bytes again, now with 1 MiB received: the read that stopped above must keep
    // all 1000 items.
    paging::SetHeld({1 << 20, nearlyFull});
    DecodeState read("json");
    EXPECT_EQ(c.read(read), std::size_t{kItems}) << c.name;
    EXPECT_FALSE(read.Failed()) << c.name;
  }
}

}  // namespace
}  // namespace held_records_test
