// The bound of every paged read: a next page that repeats one already read, or a listing longer than
// the page limit, stops the read with an error instead of paging on forever.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"

namespace paging {

/// The most pages one listing reads unless a test lowers it.
inline constexpr std::int64_t kMaxPages = 10000;

/// The page limit new guards take: kMaxPages, or what a test set.
std::int64_t MaxPages();
/// Sets the page limit of guards made afterwards (tests only); a value below 1 restores kMaxPages.
void SetMaxPages(std::int64_t pages);

/// The message ids of the two stops, in the caller's catalogue.
inline constexpr std::string_view kRepeatedPageText = "The listing's next page repeats a page already read: {{.Page}}";
inline constexpr std::string_view kPageLimitText = "The listing has more than {{.Pages}} pages; stopped.";

/// Turns a message id and its placeholder values into the text shown.
using Translate = std::function<std::string(std::string_view id, const text::Value& values)>;

/// The message id with its placeholders filled, untranslated.
std::string Fill(std::string_view id, const text::Value& values);

/// Admits the pages of one listing, one call before each page is fetched.
class PageGuard {
 public:
  /// `translate` words the errors (Fill when empty).
  explicit PageGuard(Translate translate = {}, std::int64_t maxPages = MaxPages());

  /// The page named by `key` (the URL it is fetched from, or the token that asks for it): an error
  /// when that key was admitted before, or when the limit's worth of pages has been admitted already.
  errs::Result<> Admit(std::string_view key);
  /// A page that cannot point back, such as one named by its offset: only the page count is checked.
  errs::Result<> Admit();

  /// The pages admitted so far.
  std::int64_t Pages() const { return pages_; }
  std::int64_t Limit() const { return maxPages_; }

 private:
  errs::Result<> count();

  Translate translate_;
  std::int64_t maxPages_;
  std::int64_t pages_ = 0;
  std::unordered_set<std::string> seen_;
};

}  // namespace paging
