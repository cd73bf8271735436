// The bound of decoded records: every way a list or map of records is decoded stops past it, and received
// bytes widen it.
#include "common/paging/held_items.hpp"
#include "support/held_bound.hpp"

#include <functional>
#include <map>
#include <string>
#include <utility>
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

using HeldItems = test_support::HeldBoundTest;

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

// At a growth both the old storage and the one the items move to are held: by then the charges cover both,
// at every growth of a list filled item by item, of a text appended to and of a reserve.
TEST_F(HeldItems, AGrowthChargesTheStorageItMovesToBesideTheOldOne) {
  struct Form {
    const char* name;
    // Grows its list once (charging first, as its callers do), giving the old and the new storage in bytes.
    std::function<std::pair<std::uint64_t, std::uint64_t>()> grow;
  };
  std::vector<Wide> list;
  std::string text;
  std::vector<Wide> reserved(3);
  auto bytes = [](const auto& l) { return std::uint64_t{l.capacity()} * sizeof(l[0]); };
  const Form forms[] = {
      {"a list filled one item at a time",
       [&] {
         const auto old = bytes(list);
         while (list.size() < list.capacity()) {
           EXPECT_TRUE(paging::HoldOneMore(list));
           list.emplace_back();
         }
         EXPECT_TRUE(paging::HoldOneMore(list));
         list.emplace_back();
         return std::pair{old, bytes(list)};
       }},
      {"a text appended to",
       [&] {
         const auto old = bytes(text);
         const std::string more(text.capacity() - text.size() + 7, 'x');
         EXPECT_TRUE(paging::HoldMore(text, more.size()));
         text += more;
         return std::pair{old, bytes(text)};
       }},
      {"a list reserved to a larger size",
       [&] {
         const auto old = bytes(reserved);
         const std::size_t size = reserved.capacity() + reserved.capacity() / 2 + 1;
         EXPECT_TRUE(paging::HoldSize(reserved, size));
         reserved.reserve(size);
         return std::pair{old, bytes(reserved)};
       }},
  };
  for (const Form& form : forms) {
    paging::BoundHeld(true);
    paging::SetHeld({0, 0});
    std::uint64_t allocated = 0;  // every storage the list had, each charged once it is no longer needed
    for (int growth = 0; growth < 12; ++growth) {
      const auto [old, now] = form.grow();
      allocated += now;
      // The new storage is charged beside the old one, which was charged when it was made.
      EXPECT_GE(paging::Held().held, allocated) << form.name << " at growth " << growth << " (old " << old << ")";
    }
  }
}

}  // namespace
}  // namespace held_items_test
