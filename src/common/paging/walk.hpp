// The one paged read: every page admitted by the page guard before it is fetched, then read, until a
// page names no next one.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "common/errs/errs.hpp"
#include "common/paging/page_guard.hpp"

namespace paging {

/// Walks a paged listing from the page at `cursor`. Before each page `guard` admits it under
/// `keyOf(cursor)` (a std::optional<std::string>: nullopt for a page that cannot point back, which is
/// only counted); then `readPage(cursor)` fetches the page, hands out its items and gives an
/// errs::Result<std::optional<Cursor>>: the cursor of the next page, or nullopt to end the walk. The
/// first error, the guard's or the page's, ends the walk.
template <class Cursor, class KeyOf, class ReadPage>
errs::Result<> Walk(PageGuard& guard, Cursor cursor, KeyOf&& keyOf, ReadPage&& readPage) {
  for (;;) {
    const std::optional<std::string> key = keyOf(std::as_const(cursor));
    if (auto admitted = key ? guard.Admit(*key) : guard.Admit(); !admitted) return admitted;
    errs::Result<std::optional<Cursor>> next = readPage(std::as_const(cursor));
    if (!next) return errs::Fail(next.error());
    if (!*next) return {};
    cursor = std::move(**next);
  }
}

}  // namespace paging
