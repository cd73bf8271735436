// The page loop shared by the managers: a list read whole is charged against the bound of held records as it
// joins its pages.
#include "plugins/dravine/managers/frame.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "common/paging/held_items.hpp"
#include "support/held_bound.hpp"

namespace managers {
namespace {

// A record about the size of a decoded infrastructure record.
struct Listed {
  std::array<char, 256> body{};
};
}  // namespace
}  // namespace managers

// A listed record owns nothing beyond its own bytes.
template <>
struct paging::HeapOf<managers::Listed> : paging::OwnsNoMore {};

namespace managers {
namespace {

// A handle whose page is the offset it names.
struct PagedHandle {
  std::int64_t Page(std::int64_t, std::int64_t offset) const { return offset; }
};

using ReadAllPagesHeld = test_support::HeldBoundTest;

TEST_F(ReadAllPagesHeld, JoinedPagesAreChargedAndStopPastTheBound) {
  constexpr std::int64_t kPages = 10;
  const std::uint64_t pageBytes = ResultPageSize * sizeof(Listed);
  // Each page's own storage is charged where it is decoded, not here: the joined list alone must fit.
  auto read = [](std::int64_t offset) -> errs::Result<std::vector<Listed>> {
    if (offset >= kPages * ResultPageSize) return std::vector<Listed>{};
    return std::vector<Listed>(ResultPageSize);
  };
  struct Case {
    const char* name;
    std::uint64_t room;  // bytes left below the bound
    bool kept;
  };
  const Case cases[] = {
      {"room for every growth of the joined list", 4 * kPages * pageBytes, true},
      {"room for half the pages", kPages * pageBytes / 2, false},
      {"room for one page less than the list", (kPages - 1) * pageBytes, false},
      {"no room", 0, false},
  };
  for (const Case& c : cases) {
    paging::BoundHeld(true);
    paging::SetHeld({0, paging::kHeldBaseBytes - c.room});
    auto all = ReadAllPages<Listed>(PagedHandle{}, read);
    if (c.kept) {
      ASSERT_TRUE(all.has_value()) << c.name << ": " << all.error().Text();
      EXPECT_EQ(all->size(), static_cast<std::size_t>(kPages * ResultPageSize)) << c.name;
      EXPECT_FALSE(paging::HeldOver()) << c.name;
    } else {
      ASSERT_FALSE(all.has_value()) << c.name;
      EXPECT_TRUE(all.error().Is<paging::TooManyItemsError>()) << c.name << ": " << all.error().Text();
      EXPECT_TRUE(paging::HeldOver()) << c.name;
    }
  }
}

}  // namespace
}  // namespace managers
