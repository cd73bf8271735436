// For the harnesses: walks of every object member of a JSON value, at any depth, without recursion (values
// from outside may nest deeply); MembersMasked: every member named in `names` holds `masked`, or null or an
// empty string, which hold nothing to hide.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "common/jsonrec/codec.hpp"

namespace fuzz {

/// Whether `ok(key, value)` holds for every object member of a JSON value, at any depth.
template <class Ok>
bool AllMembers(const jsonrec::Json& root, Ok&& ok) {
  std::vector<const jsonrec::Json*> pending{&root};
  while (!pending.empty()) {
    const jsonrec::Json* value = pending.back();
    pending.pop_back();
    if (value->is_object()) {
      for (auto it = value->begin(); it != value->end(); ++it) {
        if (!ok(std::string_view(it.key()), it.value())) return false;
        pending.push_back(&it.value());
      }
    } else if (value->is_array()) {
      for (const auto& item : *value) pending.push_back(&item);
    }
  }
  return true;
}

inline bool MembersMasked(const jsonrec::Json& root, std::span<const std::string_view> names, std::string_view masked) {
  return AllMembers(root, [&](std::string_view key, const jsonrec::Json& member) {
    return std::find(names.begin(), names.end(), key) == names.end() || member.is_null() || member == "" ||
           (member.is_string() && member.get_ref<const std::string&>() == masked);
  });
}

}  // namespace fuzz
