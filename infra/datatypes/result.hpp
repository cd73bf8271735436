// The result destination of a call: a reference to the caller's result whose type decides how a
// reply is decoded.
#pragma once

#include <concepts>
#include <functional>
#include <cstdint>
#include <span>
#include <string_view>
#include <string>
#include <type_traits>
#include <vector>

#include "infra/datatypes/record.hpp"

namespace datatypes {

/// A list result handed over item by item as the reply is read, not held: each item is decoded into a fresh T
/// and passed to Take (none: dropped). A call whose decoding fails has handed over the items read before the
/// fault.
template <class T>
struct ItemSink {
  std::function<void(T&)> Take;
};

/// Charges an item handed to a sink, which keeps what it shows, to the held records; false, with the error kept,
/// once the bound is passed.
template <class T>
bool HoldSinkItem(DecodeState& st) {
  if (paging::Hold(sizeof(T))) return true;
  if (!st.Failed()) st.Fail(paging::TooManyItems());
  return false;
}

/// A list member handed over item by item (a record of a listing that keeps only what it shows): a null hands
/// nothing over, an array each of its items, anything else is a mismatch.
template <class T>
bool Take(const Source& in, ItemSink<T>& member, DecodeState& st) {
  if (in.IsNull()) return true;
  if (in.kind() != Value::Kind::Array) {
    st.Mismatch(in, "list");
    return true;
  }
  Items items(in);
  Source item = in;
  while (items.Next(item)) {
    if (!HoldSinkItem<T>(st)) return true;
    T read{};
    FromValue(item, read, st);
    if (member.Take) member.Take(read);
  }
  return true;
}

namespace detail {
template <class T>
inline constexpr bool kIsList = false;
template <class T>
inline constexpr bool kIsList<std::vector<T>> = !std::same_as<T, std::uint8_t>;
template <class T>
inline constexpr bool kIsList<ItemSink<T>> = true;
template <class T>
struct SinkItem {};
template <class T>
struct SinkItem<ItemSink<T>> {
  using type = T;
};
}  // namespace detail

/// Refers to a result of one of the kinds a call can return: std::string, Bytes, bool,
/// std::uint64_t, Void, std::int64_t, Float64, Time, a record, or a std::vector of texts,
/// integers or records. Made implicitly from a reference to the result.
class Out {
 public:
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
  /// How the REST transport treats the reply body: Text, Bytes, Bool and Unsigned have rules of
  /// their own, Void decodes nothing, List and Value are read as JSON (a List wraps a body that
  /// does not begin with "[" into an array first).
  enum class Kind { Text, Bytes, Bool, Unsigned, Void, List, Value };
#pragma GCC diagnostic pop

  template <class T>
  requires(!std::same_as<std::remove_cv_t<T>, Out>) Out(T& target)
      : target_(&target), decode_(&decodeInto<T>), decodeItem_(&decodeItemInto<T>) {
    if constexpr (std::same_as<T, std::string>) {
      kind_ = Kind::Text;
    } else if constexpr (std::same_as<T, Bytes>) {
      kind_ = Kind::Bytes;
    } else if constexpr (std::same_as<T, bool>) {
      kind_ = Kind::Bool;
    } else if constexpr (std::same_as<T, std::uint64_t>) {
      kind_ = Kind::Unsigned;
    } else if constexpr (std::same_as<T, Void>) {
      kind_ = Kind::Void;
    } else if constexpr (detail::kIsList<T>) {
      kind_ = Kind::List;
    } else {
      static_assert(std::same_as<T, std::int64_t> || std::same_as<T, Float64> || std::same_as<T, Time> ||
                        std::same_as<T, Value> || RecordType<T>,
                    "datatypes::Out: not a result kind");
      kind_ = Kind::Value;
    }
  }

  Kind kind() const { return kind_; }
  /// Wire names of members whose values the debug log masks in the reply (any struct, any depth).
  std::span<const std::string_view> SecretMembers;
  /// The target, for the kinds with rules of their own (Text: std::string, Bytes, Bool: bool,
  /// Unsigned: std::uint64_t).
  template <class T>
  T& As() const {
    return *static_cast<T*>(target_);
  }
  /// Reads a wire value into the target (Void: nothing).
  void Decode(const Source& in, DecodeState& st) const { decode_(in, target_, st); }
  /// List only: reads the next item of the reply's array, as Decode of the whole array reads it.
  void DecodeItem(const Source& item, DecodeState& st) const { decodeItem_(item, target_, st); }

 private:
  template <class T>
  static void decodeInto(const Source& in, void* target, DecodeState& st) {
    if constexpr (std::same_as<T, Void>) {
      (void)in, (void)target, (void)st;
    } else if constexpr (requires { typename detail::SinkItem<T>::type; }) {
      Take(in, *static_cast<T*>(target), st);
    } else {
      FromValue(in, *static_cast<T*>(target), st);
    }
  }
  template <class T>
  static void decodeItemInto(const Source& item, void* target, DecodeState& st) {
    if constexpr (requires { typename detail::SinkItem<T>::type; }) {
      using Item = typename detail::SinkItem<T>::type;
      if (!HoldSinkItem<Item>(st)) return;
      Item read{};
      FromValue(item, read, st);
      if (auto& take = static_cast<T*>(target)->Take) take(read);
    } else if constexpr (detail::kIsList<T>) {
      auto& list = *static_cast<T*>(target);
      if (!paging::HoldOneMore(list)) {
        if (!st.Failed()) st.Fail(paging::TooManyItems());
        return;
      }
      FromValue(item, list.emplace_back(), st);
    } else {
      (void)item, (void)target, (void)st;
    }
  }

  void* target_;
  void (*decode_)(const Source&, void*, DecodeState&);
  void (*decodeItem_)(const Source&, void*, DecodeState&);
  Kind kind_ = Kind::Value;
};

}  // namespace datatypes
