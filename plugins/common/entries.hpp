// The walk of global catalog entries, for the plug-ins that read the catalog in a record of their own.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace plugincommon {

namespace detail {
template <class Entry>
void AppendLeaves(Entry entry, std::vector<Entry>& out) {
  if (!entry.Children || entry.Children->empty()) {
    out.push_back(std::move(entry));
    return;
  }
  for (auto& child : *entry.Children) AppendLeaves(std::move(child), out);
}
}  // namespace detail

/// The leaves of the entries' "children" trees, depth first; an entry without children is a leaf.
/// `Entry` has `std::optional<std::vector<Entry>> Children`.
template <class Entry>
std::vector<Entry> LeafEntries(std::vector<Entry> entries) {
  // Most listings hold leaves only: kept as they are, without a second list of records.
  const bool anyChildren = std::any_of(entries.begin(), entries.end(),
                                       [](const Entry& e) { return e.Children && !e.Children->empty(); });
  if (!anyChildren) return entries;
  std::vector<Entry> out;
  for (auto& entry : entries) detail::AppendLeaves(std::move(entry), out);
  return out;
}

}  // namespace plugincommon
