// The member-wise merge of a document's changes into its current state on disk.
#include "configuration/merge.hpp"

#include <utility>
#include <vector>

namespace configuration {

namespace {

const jsonrec::Json* member(const jsonrec::Json& object, const std::string& key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

bool SameJson(const jsonrec::Json& a, const jsonrec::Json& b) {
  // An explicit stack: a document from outside may nest deeper than the call stack allows.
  std::vector<std::pair<const jsonrec::Json*, const jsonrec::Json*>> pending{{&a, &b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    if (x->is_object() != y->is_object() || x->is_array() != y->is_array()) return false;
    if (x->is_object()) {
      if (x->size() != y->size()) return false;
      for (auto it = x->begin(); it != x->end(); ++it) {
        const jsonrec::Json* other = member(*y, it.key());
        if (other == nullptr) return false;
        pending.emplace_back(&it.value(), other);
      }
    } else if (x->is_array()) {
      if (x->size() != y->size()) return false;
      for (size_t i = 0; i < x->size(); ++i) pending.emplace_back(&(*x)[i], &(*y)[i]);
    } else if (*x != *y) {
      return false;
    }
  }
  return true;
}

jsonrec::Json MergeChanges(const jsonrec::Json& base, const jsonrec::Json& ours, jsonrec::Json theirs) {
  if (!theirs.is_object() || !ours.is_object()) return jsonrec::Copy(ours);
  for (auto it = ours.begin(); it != ours.end(); ++it) {
    const jsonrec::Json* before = member(base, it.key());
    if (before == nullptr || !SameJson(*before, it.value())) jsonrec::SetMember(theirs, it.key(), jsonrec::Copy(it.value()));
  }
  if (base.is_object()) {
    for (auto it = base.begin(); it != base.end(); ++it) {
      if (member(ours, it.key()) == nullptr) theirs.erase(it.key());
    }
  }
  return theirs;
}

}  // namespace configuration
