// Tests of the page guard (the repeat stop, the page-limit stop and the wording of both) and the walker over it.
#include "common/paging/page_guard.hpp"
#include "common/paging/walk.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace paging {
namespace {

TEST(PageGuardTest, ARepeatedKeyStopsAtOnce) {
  struct Case {
    std::string name;
    std::vector<std::string> keys;
    size_t admitted;  // keys admitted before the stop
    std::string repeated;
  };
  // The last row shows that keys are compared as exact text: "/P?page=2" differs from "/p?page=2"
  // by case alone and "/p?page=2&x" by its tail, and all four are admitted.
  const std::vector<Case> cases = {
      {"a page that points to itself", {"/p", "/p"}, 1, "/p"},
      {"a page that points back to the first", {"/p", "/p?page=2", "/p?page=3", "/p"}, 3, "/p"},
      {"a page that points back to the one before", {"/p", "/p?page=2", "/p?page=3", "/p?page=2"}, 3, "/p?page=2"},
      {"distinct pages", {"/p", "/p?page=2", "/P?page=2", "/p?page=2&x"}, 4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PageGuard guard;
    size_t admitted = 0;
    std::string stop;
    for (const auto& key : c.keys) {
      auto next = guard.Admit(key);
      if (!next) {
        stop = next.error().Text();
        // The walk ends at the first refusal, as a paging loop would, so `admitted` counts only
        // the keys before it.
        break;
      }
      ++admitted;
    }
    EXPECT_EQ(admitted, c.admitted);
    // A refused key is not counted: for "/p", "/p" the guard stays at 1 page.
    EXPECT_EQ(guard.Pages(), static_cast<std::int64_t>(c.admitted));
    EXPECT_EQ(stop, c.repeated.empty() ? "" : "The listing's next page repeats a page already read: " + c.repeated);
  }
}

TEST(PageGuardTest, ThePageLimitStopsTheNextPage) {
  // The empty translator leaves the stops in their default wording. One guard gets a key for each
  // page, the other only counts, and both must stop at the same page.
  PageGuard keyed({}, 3);
  PageGuard counted({}, 3);
  for (int page = 1; page <= 3; ++page) {
    EXPECT_TRUE(keyed.Admit("/p?page=" + std::to_string(page))) << page;
    EXPECT_TRUE(counted.Admit()) << page;
  }
  // Both calls for a fourth page are made while the list is built, before the first check runs.
  for (auto next : {keyed.Admit("/p?page=4"), counted.Admit()}) {
    ASSERT_FALSE(next);
    EXPECT_EQ(next.error().Text(), "The listing has more than 3 pages; stopped.");
  }
  EXPECT_EQ(keyed.Pages(), 3);
  EXPECT_EQ(counted.Pages(), 3);
}

TEST(PageGuardTest, TheLimitIsTenThousandUnlessATestLowersIt) {
  EXPECT_EQ(kMaxPages, 10000);
  EXPECT_EQ(PageGuard().Limit(), 10000);
  PageGuard guard;
  // Keys 0 to 9999 make exactly 10000 admitted pages, so the key "/p?page=10000" is the 10001st
  // and the first one refused.
  for (int page = 0; page < 10000; ++page) ASSERT_TRUE(guard.Admit("/p?page=" + std::to_string(page))) << page;
  auto past = guard.Admit("/p?page=10000");
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().Text(), "The listing has more than 10000 pages; stopped.");

  // Only guards made after this call are checked against the lowered limit. No ASSERT stands
  // between here and the reset to 0, so a failed check cannot leave the limit at 2 for later
  // tests.
  SetMaxPages(2);
  EXPECT_EQ(PageGuard().Limit(), 2);
  SetMaxPages(0);
  EXPECT_EQ(PageGuard().Limit(), 10000);
}

TEST(PageGuardTest, TheCallersTranslatorWordsTheStops) {
  std::vector<std::string> ids;
  PageGuard guard(
      [&ids](std::string_view id, const text::Value& values) {
        ids.emplace_back(id);
        // Only the repeat stop supplies a "Page" value. Find gives a null pointer for the limit
        // stop, which shows as "-".
        const auto* page = values.Find("Page");
        return "T:" + (page != nullptr ? page->AsString() : std::string("-"));
      },
      1);
  ASSERT_TRUE(guard.Admit("/a"));
  // With a limit of 1 the guard is already full here, yet "/a" is reported as a repeat: that check
  // comes before the limit. The new key "/b" then meets the limit.
  EXPECT_EQ(guard.Admit("/a").error().Text(), "T:/a");
  EXPECT_EQ(guard.Admit("/b").error().Text(), "T:-");
  EXPECT_EQ(ids, (std::vector<std::string>{std::string(kRepeatedPageText), std::string(kPageLimitText)}));
}

// The walker over a listing of numbered pages: page n names `next[n]` (-1: none), keyed by
// "/p?page=n" unless the listing is counted only; page `failing` fails its read.
TEST(WalkTest, AdmitsEachPageBeforeReadingItAndStopsAtTheFirstError) {
  struct Case {
    std::string name;
    // Indexed by page number, starting at page 0: {1, 2, 1} reads 0, 1, 2 and is then sent back to
    // 1. As the limit here is 3, that row also has the repeat win over the limit.
    std::vector<int> next;
    bool keyed;
    int failing;
    std::vector<int> read;  // pages read, in order
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a listing that ends", {1, 2, -1}, true, -1, {0, 1, 2}, ""},
      {"a page that points back", {1, 2, 1}, true, -1, {0, 1, 2},
       "The listing's next page repeats a page already read: /p?page=1"},
      {"a listing past the limit", {1, 2, 3, 4, 5}, true, -1, {0, 1, 2}, "The listing has more than 3 pages; stopped."},
      {"counted pages never repeat", {1, 0, 1, 0}, false, -1, {0, 1, 0}, "The listing has more than 3 pages; stopped."},
      {"a page that fails", {1, 2, -1}, true, 1, {0, 1}, "page 1 failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PageGuard guard({}, 3);
    std::vector<int> read;
    auto walked = Walk(
        guard, 0,
        [&c](int page) -> std::optional<std::string> {
          // Without a key the page is only counted, so {1, 0, 1, 0} may read page 0 twice and
          // stops at the limit after 0, 1, 0.
          if (!c.keyed) return std::nullopt;
          return "/p?page=" + std::to_string(page);
        },
        [&](int page) -> errs::Result<std::optional<int>> {
          // Recorded before the failure check, so a page whose read fails appears in `read` too.
          read.push_back(page);
          if (page == c.failing) return errs::Fail("page " + std::to_string(page) + " failed");
          // An empty optional is the normal end of a listing: the walk succeeds and its error text
          // is compared as "".
          if (c.next[static_cast<size_t>(page)] < 0) return std::nullopt;
          return c.next[static_cast<size_t>(page)];
        });
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(walked ? std::string() : walked.error().Text(), c.error);
    // Holds for the failing row as well: page 1 was admitted before its read failed, giving 2 for
    // both. A refused page is in neither count.
    EXPECT_EQ(guard.Pages(), static_cast<std::int64_t>(c.read.size()));
  }
}

}  // namespace
}  // namespace paging
