// The bound of what decoded replies hold: the lists of records a client run decodes, the rows of its tables
// and the item texts of its held JSON lists may take at most 32 bytes for each byte of reply body the run
// received, plus 64 MiB, counted over the whole run (a listing that keeps every page is bounded by all its
// pages). A reply of many small items (an array of empty objects)
// would otherwise grow into records hundreds of times its size; past the bound decoding stops with
// TooManyItemsError. The decoders charge the lists they fill; whatever else keeps records or texts of the
// replies keeps them in a HeldList or HeldText, which charge their own growth. The client's process turns
// the bound on; elsewhere (tests, benchmarks) nothing is counted unless they turn it on.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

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

/// The heap blocks an item of a held list owns beyond its own size. Every type held says what that is, by a
/// specialisation of HeapOf beside it with `static std::uint64_t Bytes(const T&)`; a type held without one
/// does not compile. A record whose members are all charged as its decoder fills them (its lists) owns no
/// more: its specialisation derives from OwnsNoMore, with the reason beside it.
template <class T>
struct HeapOf;

struct OwnsNoMore {
  static constexpr std::uint64_t Bytes(const auto&) { return 0; }
};

/// A type that says what it owns, so that it can be held.
template <class T>
concept HeldItem = requires(const T& item) {
  { HeapOf<T>::Bytes(item) } -> std::convertible_to<std::uint64_t>;
};

template <HeldItem T>
std::uint64_t HeapBytes(const T& item) {
  return HeapOf<T>::Bytes(item);
}

/// A number owns nothing.
template <class T>
  requires std::is_arithmetic_v<T> || std::is_enum_v<T>
struct HeapOf<T> : OwnsNoMore {};
/// A text, its own block.
template <>
struct HeapOf<std::string> {
  static std::uint64_t Bytes(const std::string& text) { return TextBlockBytes(text); }
};
/// A list, its storage and what its items own.
template <HeldItem T>
struct HeapOf<std::vector<T>> {
  static std::uint64_t Bytes(const std::vector<T>& list) {
    std::uint64_t bytes = list.capacity() == 0 ? 0 : std::uint64_t{list.capacity()} * sizeof(T) + kBlockHeaderBytes;
    for (const auto& item : list) bytes += HeapBytes(item);
    return bytes;
  }
};

/// A list of held records that charges its own growth (HoldMore) and each item's own blocks (HeapBytes),
/// as HeapOf says beside each type held. Once a charge is refused, or the bound is passed by any
/// charge of the run, it drops what it holds and refuses every later item with TooManyItemsError. It is
/// never copied: a copy would hold what nothing charged.
template <HeldItem T>
class HeldList {
 public:
  using value_type = T;

  HeldList() = default;
  HeldList(const HeldList&) = delete;
  HeldList& operator=(const HeldList&) = delete;
  HeldList(HeldList&&) noexcept = default;
  HeldList& operator=(HeldList&&) noexcept = default;

  /// Adds `item`, charged; TooManyItemsError, and the list dropped, past the bound.
  errs::Result<> Add(T item) {
    if (over() || !HoldOneMore(items_)) return refuse();
    if (const std::uint64_t own = HeapBytes(item); own != 0 && !Hold(own)) return refuse();
    items_.push_back(std::move(item));
    return {};
  }
  /// Adds every item of `items` (moved), the growth charged at once.
  errs::Result<> Append(std::vector<T>&& items) {
    if (over() || !HoldMore(items_, items.size())) return refuse();
    std::uint64_t own = 0;
    for (const auto& item : items) own += HeapBytes(item);
    if (own != 0 && !Hold(own)) return refuse();
    items_.insert(items_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    return {};
  }

  /// False once a charge was refused or the bound is passed: what the list held is then dropped, and
  /// whoever writes it writes nothing.
  bool Kept() {
    if (!over()) return true;
    drop();
    return false;
  }
  /// Drops what the list holds; it refuses every later item.
  void Drop() { drop(); }

  /// Hands the items over (a decoded list to its caller).
  std::vector<T> Take() && { return std::move(items_); }

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const T& operator[](std::size_t i) const { return items_[i]; }
  T& operator[](std::size_t i) { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  /// Empties the list, keeping its storage (which stays charged).
  void clear() { items_.clear(); }

 private:
  bool over() const { return dropped_ || HeldOver(); }
  void drop() {
    dropped_ = true;
    std::vector<T>().swap(items_);
  }
  errs::Result<> refuse() {
    drop();
    return errs::Fail(TooManyItems());
  }

  std::vector<T> items_;
  bool dropped_ = false;
};

/// A text held of the replies (a file's contents built whole, packed cells) that charges its own growth
/// (HoldMore). Once a charge is refused, or the bound is passed, it drops its text and refuses every later
/// piece with TooManyItemsError. It is never copied.
class HeldText {
 public:
  HeldText() = default;
  HeldText(const HeldText&) = delete;
  HeldText& operator=(const HeldText&) = delete;
  HeldText(HeldText&&) noexcept = default;
  HeldText& operator=(HeldText&&) noexcept = default;

  /// Appends `more`, charged; TooManyItemsError, and the text dropped, past the bound.
  errs::Result<> Append(std::string_view more);
  /// As HeldList::Kept.
  bool Kept();
  void Drop();

  const std::string& Text() const { return text_; }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

 private:
  bool over() const { return dropped_ || HeldOver(); }
  void drop();

  std::string text_;
  bool dropped_ = false;
};

}  // namespace paging
