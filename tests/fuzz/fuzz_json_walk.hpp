// For the harnesses: whether every object member of a JSON value named in `names`, at any depth, holds
// `masked`, or null or an empty string, which hold nothing to hide (walked without recursion, as values from outside may nest deeply).
#pragma once

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "common/jsonrec/codec.hpp"

namespace fuzz {

inline bool MembersMasked(const jsonrec::Json& root, std::span<const std::string_view> names, std::string_view masked) {
  std::vector<const jsonrec::Json*> pending{&root};
  while (!pending.empty()) {
    const jsonrec::Json* value = pending.back();
    pending.pop_back();
    if (value->is_object()) {
      for (auto it = value->begin(); it != value->end(); ++it) {
        if (std::find(names.begin(), names.end(), std::string_view(it.key())) != names.end() &&
            !it.value().is_null() && it.value() != "" && !(it.value().is_string() && it.value().get_ref<const std::string&>() == masked)) {
          return false;
        }
        pending.push_back(&it.value());
      }
    } else if (value->is_array()) {
      for (const auto& item : *value) pending.push_back(&item);
    }
  }
  return true;
}

}  // namespace fuzz
