// The bound of what decoded replies hold: the lists of records a client run decodes, the rows of its tables
// and the item texts of its held JSON lists may take at most 32 bytes for each byte of reply body the run
// received, plus 64 MiB, counted over the whole run (a listing that keeps every page is bounded by all its
// pages). A reply of many small items (an array of empty objects)
// would otherwise grow into records hundreds of times its size; past the bound decoding stops with
// TooManyItemsError. The client's process turns the bound on; elsewhere (tests, benchmarks) nothing is
// counted unless they turn it on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/errs/errs.hpp"

namespace paging {

inline constexpr std::uint64_t kHeldPerReceivedByte = 32;
inline constexpr std::uint64_t kHeldBaseBytes = std::uint64_t{64} << 20;

inline constexpr std::string_view kTooManyItemsText =
    "the reply holds more items than the client can keep (more than 32 bytes of records for each byte "
    "received, plus 64 MiB)";

/// The records of the replies read would pass the bound.
class TooManyItemsError : public errs::ErrorBase {
 public:
  std::string Error() const override { return std::string(kTooManyItemsText); }
};
errs::Error TooManyItems();

/// Turns the bound on (the client at its start) or off, the counts kept.
void BoundHeld(bool on);

/// Counts `bytes` of reply body received (the HTTP transport calls it as a body arrives).
void Received(std::uint64_t bytes);
/// Charges `bytes` of decoded records (the storage a list of records grows into): false, and the charge kept,
/// once all charges pass the bound. Always true while the bound is off.
bool Hold(std::uint64_t bytes);
/// The bound is on and the charges pass it, or a charge was refused (what was refused is gone, so the run
/// stays over however many bytes arrive later).
bool HeldOver();

/// The counts of both, for tests.
struct HeldCounts {
  std::uint64_t received = 0;
  std::uint64_t held = 0;
};
HeldCounts Held();
/// Sets both counts, no charge refused (tests only).
void SetHeld(HeldCounts counts);

/// The allocator's header of each heap block.
inline constexpr std::uint64_t kBlockHeaderBytes = 2 * sizeof(void*);

/// The heap block of a text's own: none when the text is kept inside the string, else its storage with the
/// terminating null and the block's header.
inline std::uint64_t TextBlockBytes(const std::string& text) {
  if (text.capacity() <= std::string().capacity()) return 0;
  return text.capacity() + 1 + kBlockHeaderBytes;
}

/// Charges the growth of `list` (a vector or string) by `more` items before they are added: when they do not
/// fit, the whole storage it moves to (twice its capacity, at least the items it will hold), since the old
/// storage is still held while the items move. False once the bound is passed.
template <class List>
bool HoldMore(const List& list, std::size_t more) {
  const std::size_t size = list.size() + more;
  if (size <= list.capacity()) return true;
  const std::uint64_t items = std::max<std::uint64_t>(std::uint64_t{2} * list.capacity(), size);
  return Hold(items * sizeof(typename List::value_type));
}
/// Charges the growth of `list` by one item before it is added.
template <class List>
bool HoldOneMore(const List& list) {
  return HoldMore(list, 1);
}
/// Charges the growth of `list` to `size` items (a reserve): the new storage, the old one still held as the
/// items move.
template <class List>
bool HoldSize(const List& list, std::size_t size) {
  if (size <= list.capacity()) return true;
  return Hold(std::uint64_t{size} * sizeof(typename List::value_type));
}

/// Adds `item` to `list`, a list of held records filled one decoded item at a time, charging its growth:
/// TooManyItemsError once the bound is passed.
template <class List, class Item>
errs::Result<> HoldPushBack(List& list, Item&& item) {
  if (!HoldOneMore(list)) return errs::Fail(TooManyItems());
  list.push_back(std::forward<Item>(item));
  return {};
}

}  // namespace paging
