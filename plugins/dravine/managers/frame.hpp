// What every manager shares: the page size, the bounded page loop and the manager's own errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/paging/walk.hpp"
#include "common/text/value.hpp"

namespace managers {

/// Records a call of every list read page by page.
inline constexpr std::int64_t ResultPageSize = 100;

/// The most pages one list read takes before it stops with an error (an API that ignores the
/// offset would repeat its page forever). A build setting, changed by tests.
std::int64_t PageLimit();
void SetPageLimit(std::int64_t pages);

/// A manager's own error: the message translated with its placeholders filled.
errs::Error ManagerError(std::string_view message, const text::Value& values = text::Value());

/// The error of a list read that reached the page limit.
errs::Error PageLimitError();

/// The flag or text that an API call answered dropped, its error kept.
template <class T>
errs::Result<> Dropped(const errs::Result<T>& result) {
  if (!result) return std::unexpected(result.error());
  return {};
}

/// Reads a whole list: page p with Limit ResultPageSize and Offset p × ResultPageSize on a copy of
/// `handle`, until a page comes back empty. A failing page gives its error and nothing read. Pages
/// are named by their offset, so none points back: the page guard bounds their count.
template <class T, class H, class Read>
errs::Result<std::vector<T>> ReadAllPages(const H& handle, Read read) {
  std::vector<T> all;
  paging::PageGuard guard({}, PageLimit());
  bool readFailed = false;
  auto walked = paging::Walk(
      guard, std::int64_t{0}, [](std::int64_t) -> std::optional<std::string> { return std::nullopt; },
      [&](std::int64_t page) -> errs::Result<std::optional<std::int64_t>> {
        errs::Result<std::vector<T>> records = read(handle.Limit(ResultPageSize).Offset(page * ResultPageSize));
        if (!records) {
          readFailed = true;
          return std::unexpected(records.error());
        }
        if (records->empty()) return std::nullopt;
        all.insert(all.end(), std::make_move_iterator(records->begin()), std::make_move_iterator(records->end()));
        return page + 1;
      });
  if (!walked) return std::unexpected(readFailed ? walked.error() : PageLimitError());
  return all;
}

}  // namespace managers
