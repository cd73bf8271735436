// Taking in what other processes saved: this run's changes to a document, made on the document as it is
// on disk now.
#pragma once

#include "common/jsonrec/codec.hpp"

namespace configuration {

/// Whether two JSON values are equal, the members of objects in any order (numbers by value).
bool SameJson(const jsonrec::Json& a, const jsonrec::Json& b);

/// `theirs` (the document as another process left it) with this run's changes made on it: each member
/// of `ours` whose value differs from the member of `base` (the document as this run last read or
/// wrote it) is set, and each member of `base` that `ours` lacks is removed; the other members keep the
/// values of `theirs`. The changes are taken per member of the top-level object, whole. A `theirs`
/// that is no object gives `ours`.
jsonrec::Json MergeChanges(const jsonrec::Json& base, const jsonrec::Json& ours, jsonrec::Json theirs);

}  // namespace configuration
