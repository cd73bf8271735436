// Taking in what other processes saved: this run's changes to a document, made on the document as it is
// on disk now.
#pragma once

#include <span>
#include <string_view>

#include "common/jsonrec/codec.hpp"

namespace configuration {

/// A member of a document that holds a list merged entry by entry (each entry an object named by the
/// text member `key`), not as one value.
struct ListByEntry {
  std::string_view member;
  std::string_view key;
};

/// Whether two JSON values are equal, the members of objects in any order (numbers by value).
bool SameJson(const jsonrec::Json& a, const jsonrec::Json& b);

/// `theirs` (the document as another process left it) with this run's changes made on it: each member
/// of `ours` whose value differs from the member of `base` (the document as this run last read or
/// wrote it) is set, and each member of `base` that `ours` lacks is removed; the other members keep the
/// values of `theirs`. The changes are taken per member of the top-level object, whole, except for the
/// lists named in `lists`: of those, the entries `ours` added to the list of `base` are appended to the
/// list of `theirs` unless it holds an entry of that name already (compared without regard to letter
/// case: another run took the name first), and for each entry `ours` removed the first entry of `theirs` of that name (compared
/// without regard to letter case) is removed; the other entries stay as `theirs` has them. A `theirs`
/// that is no object gives `ours`.
jsonrec::Json MergeChanges(const jsonrec::Json& base, const jsonrec::Json& ours, jsonrec::Json theirs,
                           std::span<const ListByEntry> lists = {});

}  // namespace configuration
