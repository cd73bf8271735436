// Reply bodies of many empty items, which decode into records far larger than their text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace test_support {

/// `[{},{},...]` of `count` items, or `{"<key>":[{},...]}` when a key is given.
inline std::string EmptyItems(std::size_t count, std::string_view key = {}) {
  std::string body;
  body.reserve(count * 3 + key.size() + 8);
  if (!key.empty()) body.append("{\"").append(key).append("\":");
  body += '[';
  for (std::size_t i = 0; i < count; ++i) body.append(i == 0 ? "{}" : ",{}");
  body += ']';
  if (!key.empty()) body += '}';
  return body;
}

}  // namespace test_support
