// The record machinery: Entity (the empty base of every record), the member helpers that
// generated records use to write and read their members, and the conversions of arguments and
// results to and from wire values.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/paging/held_items.hpp"
#include "infra/datatypes/box.hpp"
#include "infra/datatypes/source.hpp"
#include "infra/datatypes/time.hpp"
#include "infra/datatypes/value.hpp"

namespace datatypes {

class DecodeState;

/// The empty record, and the base of every record. A generated record derives from its base
/// (Entity or another record) and overrides the three hooks.
struct Entity {
  Entity() = default;
  Entity(const Entity&) = default;
  Entity(Entity&&) = default;
  Entity& operator=(const Entity&) = default;
  Entity& operator=(Entity&&) = default;
  virtual ~Entity() = default;

  /// The record's name: the API type name without "Dravine_" ("Hardware_Server"). Every record
  /// also has it as the constant kTypeName.
  static constexpr std::string_view kTypeName = "Entity";
  virtual std::string_view TypeName() const { return kTypeName; }
  /// Adds every present member, the bases' included, to `out`.
  virtual void EncodeMembers(Members& out) const { (void)out; }
  /// Reads the member `name` (its own or a base's) from `in`; false when the record has no
  /// member of that name (the entry is then skipped).
  virtual bool DecodeMember(std::string_view name, const Source& in, DecodeState& st) {
    (void)name, (void)in, (void)st;
    return false;
  }
};

template <class T>
concept RecordType = std::derived_from<T, Entity>;

/// What every API type and service name begins with ("Dravine_"), as the API description says.
std::string_view TypePrefix();
/// TypePrefix() + TypeName().
std::string APITypeName(const Entity& record);

/// Decoding state: the first failure (later ones are dropped while decoding goes on), the
/// codec's name for messages ("json", "xmlrpc") and the record and member being read.
class DecodeState {
 public:
  explicit DecodeState(std::string_view codec = "json") : codec_(codec) {}

  /// Keeps the first failure.
  void Fail(errs::Error error);
  /// A value of the wrong kind for the member being read: "json: cannot unmarshal string into
  /// field Hardware.id of type int64".
  void Mismatch(const Source& in, std::string_view type);
  bool Failed() const { return error_.has_value(); }
  /// How many failures were met, the dropped ones included.
  std::size_t Failures() const { return failures_; }
  const std::optional<errs::Error>& Error() const { return error_; }
  errs::Result<> Result() const;

  // Used by DecodeRecord.
  void Enter(std::string_view record, std::string_view member);
  void Leave();

 private:
  std::string_view codec_;
  std::optional<errs::Error> error_;
  std::size_t failures_ = 0;
  std::vector<std::pair<std::string_view, std::string_view>> where_;
};

/// The record as a record struct of its present members.
Value EncodeRecord(const Entity& record);
/// Reads a struct into the record, member by member in ascending name order; a non-struct is a
/// mismatch.
void DecodeRecord(const Source& in, Entity& record, DecodeState& st);

// ---- Member helpers for generated EncodeMembers / DecodeMember --------------------------------

/// Put flag: write the member in JSON even when absent (as null) or empty (as []). Only
/// resourceRecords of Dns_Domain uses it; XML-RPC still leaves such a member out.
inline constexpr unsigned kWriteAlways = 1u;

/// The value types of scalar members.
template <class T>
concept ScalarMember = std::same_as<T, std::string> || std::same_as<T, std::int64_t> ||
                       std::same_as<T, std::uint64_t> || std::same_as<T, bool> || std::same_as<T, Float64> ||
                       std::same_as<T, Time> || std::same_as<T, Bytes>;

// Templates rather than one overload per type: a call for a record or list member then drops these
// at deduction, instead of weighing a conversion of each record type to every scalar optional (a
// third of the compile time of a generated records source). Defined for the ScalarMember types.
template <ScalarMember T>
void Put(Members& out, std::string_view name, const std::optional<T>& member);
template <ScalarMember T>
bool Take(const Source& in, std::optional<T>& member, DecodeState& st);

// ---- Plain values to and from wire values (arguments, results, list items) ---------------------

Value ToValue(const std::string& v);
Value ToValue(const char* v);
Value ToValue(std::int64_t v);
Value ToValue(std::uint64_t v);
Value ToValue(bool v);
Value ToValue(Float64 v);
Value ToValue(const Time& v);
Value ToValue(const Bytes& v);
Value ToValue(const Value& v);
inline Value ToValue(std::nullopt_t) { return Value(); }

template <RecordType R>
Value ToValue(const R& record) {
  return EncodeRecord(record);
}
template <class T>
Value ToValue(const std::optional<T>& v) {
  return v ? ToValue(*v) : Value();
}
template <class T>
Value ToValue(const T* v) {
  return v != nullptr ? ToValue(*v) : Value();
}
template <class T>
Value ToValue(const Box<T>& v) {
  return v ? ToValue(*v) : Value();
}
template <class T>
requires(!std::same_as<T, std::uint8_t>) Value ToValue(const std::vector<T>& items) {
  Array out;
  out.reserve(items.size());
  for (const auto& item : items) out.push_back(ToValue(item));
  return Value(std::move(out));
}
template <class T>
Value ToValue(const List<T>& v) {
  return v ? ToValue(*v) : Value();
}

void FromValue(const Source& in, std::string& out, DecodeState& st);
void FromValue(const Source& in, std::int64_t& out, DecodeState& st);
void FromValue(const Source& in, std::uint64_t& out, DecodeState& st);
void FromValue(const Source& in, bool& out, DecodeState& st);
void FromValue(const Source& in, Float64& out, DecodeState& st);
void FromValue(const Source& in, Time& out, DecodeState& st);
void FromValue(const Source& in, Bytes& out, DecodeState& st);
void FromValue(const Source& in, Value& out, DecodeState& st);

template <RecordType R>
void FromValue(const Source& in, R& out, DecodeState& st) {
  DecodeRecord(in, out, st);
}
template <class T>
requires(!std::same_as<T, std::uint8_t>) void FromValue(const Source& in, std::vector<T>& out, DecodeState& st) {
  if (in.IsNull()) {
    out.clear();
    return;
  }
  if (in.kind() != Value::Kind::Array) {
    st.Mismatch(in, "list");
    return;
  }
  if (!paging::HoldSize(out, in.Size())) {
    st.Fail(paging::TooManyItems());
    return;
  }
  out.resize(in.Size());
  Items items(in);
  Source item = in;
  for (std::size_t i = 0; items.Next(item); ++i) FromValue(item, out[i], st);
}

// ---- Record and list members ---------------------------------------------------------------------

namespace detail {
/// Charges a boxed record's block of `size` bytes to the held records; false, with the error kept, past the
/// bound.
bool HoldBox(std::size_t size, DecodeState& st);
// The untyped halves of Put, compiled once rather than for each record and list type.
/// Sets the member `name` to `value`.
void PutValue(Members& out, std::string_view name, Value value);
/// An absent or empty list: written (as null or []) only with kWriteAlways.
void PutNoItems(Members& out, std::string_view name, bool present, unsigned flags);
}  // namespace detail

template <class T>
void Put(Members& out, std::string_view name, const Box<T>& member) {
  if (member) detail::PutValue(out, name, ToValue(*member));
}

template <class T>
void Put(Members& out, std::string_view name, const List<T>& member, unsigned flags = 0) {
  if (!member || member->empty()) {
    detail::PutNoItems(out, name, member.has_value(), flags);
    return;
  }
  detail::PutValue(out, name, ToValue(*member));
}

/// Put for a member that carries a secret: the same wire value, marked to be masked in the debug
/// log.
template <class M, class... Flags>
void PutSecret(Members& out, std::string_view name, const M& member, Flags... flags) {
  Put(out, name, member, flags...);
  if (auto it = out.find(name); it != out.end()) it->second.MarkSecret();
}

/// A null leaves the member absent; a struct fills the record (made present first, its block charged to the
/// held records).
template <class T>
bool Take(const Source& in, Box<T>& member, DecodeState& st) {
  if (in.IsNull()) {
    member.reset();
    return true;
  }
  if (in.kind() != Value::Kind::Struct) {
    st.Mismatch(in, T::kTypeName);
    return true;
  }
  if (!member) {
    if (!detail::HoldBox(sizeof(T), st)) return true;
    member.emplace();
  }
  DecodeRecord(in, *member, st);
  return true;
}

/// A null leaves the member absent; an array makes it present with its items.
template <class T>
bool Take(const Source& in, List<T>& member, DecodeState& st) {
  if (in.IsNull()) {
    member.reset();
    return true;
  }
  if (in.kind() != Value::Kind::Array) {
    st.Mismatch(in, "list");
    return true;
  }
  auto& items = member ? *member : member.emplace();
  FromValue(in, items, st);
  return true;
}

// ---- Product orders --------------------------------------------------------------------------------

/// Sets complexType of a product order (a record whose name begins with "Container_Product_Order")
/// to its API type name. Only the record itself is stamped, not the orders nested in it.
errs::Result<> SetComplexTypeOf(Entity& record);

/// Given a pointer to a record: SetComplexTypeOf. Given anything else: "Did not pass a pointer to
/// a product order.".
template <class T>
errs::Result<> SetComplexType(T&& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_pointer_v<V> && RecordType<std::remove_cv_t<std::remove_pointer_t<V>>> &&
                !std::is_const_v<std::remove_pointer_t<V>>) {
    if (value == nullptr) return errs::Fail("Did not pass a pointer to a product order.");
    return SetComplexTypeOf(*value);
  } else {
    return errs::Fail("Did not pass a pointer to a product order.");
  }
}

}  // namespace datatypes

// A held record owns no more than its decoder charges: its lists and boxed records, as they are read.
template <datatypes::RecordType R>
struct paging::HeapOf<R> : paging::OwnsNoMore {};
