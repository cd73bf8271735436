// The member-wise merge of a document's changes into its current state on disk.
#include "configuration/merge.hpp"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/text/strings.hpp"

namespace configuration {

namespace {

const jsonrec::Json* member(const jsonrec::Json& object, const std::string& key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// The member of that name, else the first whose name differs from it only in the case of A-Z (as a
// record's decoding finds it).
const jsonrec::Json* memberAnyCase(const jsonrec::Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  if (const jsonrec::Json* exact = member(object, std::string(key))) return exact;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (text::EqualFoldASCII(it.key(), key)) return &it.value();
  }
  return nullptr;
}

// Whether two entries have the same name; entries without a text name by their whole value.
bool sameName(const jsonrec::Json& a, const jsonrec::Json& b, std::string_view key) {
  const jsonrec::Json* x = memberAnyCase(a, key);
  const jsonrec::Json* y = memberAnyCase(b, key);
  if (x == nullptr || !x->is_string()) return SameJson(a, b);
  return y != nullptr && y->is_string() && text::EqualFold(x->get_ref<const std::string&>(), y->get_ref<const std::string&>());
}

struct listChanges {
  std::vector<const jsonrec::Json*> added;    // entries of ours that base lacks, in the order of ours
  std::vector<const jsonrec::Json*> removed;  // entries of base that ours lacks, in the order of base
};

// The entries one list gained and lost against another, an entry counted as often as it appears.
listChanges changesOf(const jsonrec::Json& base, const jsonrec::Json& ours) {
  std::unordered_map<std::string, size_t> unmatched;  // entries of base by their text, keys sorted
  for (const auto& entry : base) ++unmatched[jsonrec::DumpSorted(entry)];
  listChanges changes;
  for (const auto& entry : ours) {
    auto it = unmatched.find(jsonrec::DumpSorted(entry));
    if (it != unmatched.end() && it->second > 0) {
      --it->second;
    } else {
      changes.added.push_back(&entry);
    }
  }
  for (const auto& entry : base) {
    auto it = unmatched.find(jsonrec::DumpSorted(entry));
    if (it->second > 0) {
      --it->second;
      changes.removed.push_back(&entry);
    }
  }
  return changes;
}

// The list of `theirs` with the entries `ours` added to `base` and without those it removed.
jsonrec::Json mergeList(const jsonrec::Json* base, const jsonrec::Json& ours, const jsonrec::Json* theirs,
                        std::string_view key) {
  static const jsonrec::Json none = jsonrec::Json::array();
  const listChanges changes = changesOf(base != nullptr && base->is_array() ? *base : none, ours);
  jsonrec::Json merged = theirs != nullptr && theirs->is_array() ? jsonrec::Copy(*theirs) : jsonrec::Json::array();
  for (const jsonrec::Json* gone : changes.removed) {
    for (auto it = merged.begin(); it != merged.end(); ++it) {
      if (sameName(*gone, *it, key)) {
        merged.erase(it);
        break;
      }
    }
  }
  // A name the file holds already was taken by a run that saved first: the addition is not made.
  const size_t kept = merged.size();
  for (const jsonrec::Json* added : changes.added) {
    bool there = false;
    for (size_t i = 0; i < kept && !there; ++i) there = sameName(merged[i], *added, key);
    if (!there) merged.push_back(jsonrec::Copy(*added));
  }
  return merged;
}

const ListByEntry* listNamed(std::span<const ListByEntry> lists, const std::string& name) {
  for (const auto& list : lists) {
    if (list.member == name) return &list;
  }
  return nullptr;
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

jsonrec::Json MergeChanges(const jsonrec::Json& base, const jsonrec::Json& ours, jsonrec::Json theirs,
                           std::span<const ListByEntry> lists) {
  if (!theirs.is_object() || !ours.is_object()) return jsonrec::Copy(ours);
  for (auto it = ours.begin(); it != ours.end(); ++it) {
    const jsonrec::Json* before = member(base, it.key());
    if (before != nullptr && SameJson(*before, it.value())) continue;
    const ListByEntry* list = it.value().is_array() ? listNamed(lists, it.key()) : nullptr;
    jsonrec::Json value = list != nullptr ? mergeList(before, it.value(), memberAnyCase(theirs, it.key()), list->key)
                                          : jsonrec::Copy(it.value());
    jsonrec::SetMember(theirs, it.key(), std::move(value));
  }
  if (base.is_object()) {
    for (auto it = base.begin(); it != base.end(); ++it) {
      if (member(ours, it.key()) == nullptr) theirs.erase(it.key());
    }
  }
  return theirs;
}

}  // namespace configuration
