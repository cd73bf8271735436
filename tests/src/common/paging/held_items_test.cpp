// The bound of decoded records: every way a list or map of records is decoded stops past it, and received
// bytes widen it.
#include "common/paging/held_items.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/jsonrec/codec.hpp"

namespace held_items_test {
namespace {

// A record far larger than its empty text "{}".
struct Wide {
  std::string A, B, C, D;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"a", &Wide::A}, jsonrec::Field{"b", &Wide::B}, jsonrec::Field{"c", &Wide::C},
                           jsonrec::Field{"d", &Wide::D}};
  }
};
struct Page {
  std::vector<Wide> Items;
  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"items", &Page::Items}}; }
};

constexpr int kItems = 1000;

std::string emptyItems(bool keyed) {
  std::string text = "[";
  for (int i = 0; i < kItems; ++i) text += keyed ? (i ? ",\"" : "\"") + std::to_string(i) + "\":{}" : (i ? ",{}" : "{}");
  return keyed ? "{" + text.substr(1) + "}" : text + "]";
}

struct Case {
  const char* name;
  // Decodes the kItems empty items, giving how many it decoded.
  std::function<errs::Result<std::size_t>()> decode;
};

const Case kCases[] = {
    {"a list read from its text",
     [] {
       std::vector<Wide> items;
       if (auto r = jsonrec::FromScanned(emptyItems(false), items); !r) return errs::Result<std::size_t>(std::unexpected(r.error()));
       return errs::Result<std::size_t>(items.size());
     }},
    {"a list read from a parsed value",
     [] {
       std::vector<Wide> items;
       if (auto r = jsonrec::FromJson(jsonrec::Json::parse(emptyItems(false)), items); !r) {
         return errs::Result<std::size_t>(std::unexpected(r.error()));
       }
       return errs::Result<std::size_t>(items.size());
     }},
    {"a list member of a page",
     [] {
       Page page;
       if (auto r = jsonrec::Unmarshal("{\"items\":" + emptyItems(false) + "}", page); !r) {
         return errs::Result<std::size_t>(std::unexpected(r.error()));
       }
       return errs::Result<std::size_t>(page.Items.size());
     }},
    {"a map read from its text",
     [] {
       std::map<std::string, Wide> items;
       if (auto r = jsonrec::FromScanned(emptyItems(true), items); !r) return errs::Result<std::size_t>(std::unexpected(r.error()));
       return errs::Result<std::size_t>(items.size());
     }},
    {"a map read from a parsed value",
     [] {
       std::map<std::string, Wide> items;
       if (auto r = jsonrec::FromJson(jsonrec::Json::parse(emptyItems(true)), items); !r) {
         return errs::Result<std::size_t>(std::unexpected(r.error()));
       }
       return errs::Result<std::size_t>(items.size());
     }},
};

class HeldItems : public ::testing::Test {
 protected:
  void TearDown() override {
    paging::BoundHeld(false);
    paging::SetHeld({});
  }
};

TEST_F(HeldItems, DecodingStopsPastTheBoundAndReceivedBytesWidenIt) {
  // Each case's records take more than 4 KiB beyond what the counts leave.
  const std::uint64_t nearlyFull = paging::kHeldBaseBytes - 4096;
  for (const Case& c : kCases) {
    paging::BoundHeld(true);
    paging::SetHeld({0, nearlyFull});
    auto stopped = c.decode();
    ASSERT_FALSE(stopped) << c.name;
    EXPECT_TRUE(stopped.error().Is<paging::TooManyItemsError>()) << c.name;
    EXPECT_EQ(stopped.error().Text(), paging::kTooManyItemsText) << c.name;

    // A mebibyte received allows 32 MiB more.
    paging::SetHeld({1 << 20, nearlyFull});
    EXPECT_EQ(c.decode().value_or(0), std::size_t{kItems}) << c.name;
    EXPECT_GE(paging::Held().held, nearlyFull + kItems * sizeof(Wide)) << c.name;

    // Off, nothing is counted or refused.
    paging::BoundHeld(false);
    paging::SetHeld({0, 2 * paging::kHeldBaseBytes});
    EXPECT_EQ(c.decode().value_or(0), std::size_t{kItems}) << c.name;
    EXPECT_EQ(paging::Held().held, 2 * paging::kHeldBaseBytes) << c.name;
  }
}

}  // namespace
}  // namespace held_items_test
