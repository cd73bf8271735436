// Declaring a JSON record: a list of fields (JSON name, member, flags), without pulling in the JSON library.
//
//   struct Account {
//     std::string GUID;
//     std::string Name;
//     static constexpr auto JSONFields() {
//       return jsonrec::Fields{jsonrec::Field{"GUID", &Account::GUID}, jsonrec::Field{"Name", &Account::Name}};
//     }
//   };
//
// Fields are written in declared order under their names. Reading matches a key to a field by exact
// name first, then without regard to letter case; unknown keys are ignored.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

namespace jsonrec {

enum FieldFlags : unsigned {
  kNone = 0,
  kOmitEmpty = 1u << 0,  // left out when false, 0, "", nullopt or an empty list or map
  // A record member (or std::optional of one) whose fields stand at this record's level:
  // written in its place (none of them when the optional is empty) and read from the
  // keys that match its fields (filling an empty optional). Field names must not repeat across levels.
  kEmbedded = 1u << 1,
};

template <class C, class M>
struct Field {
  std::string_view name;
  M C::*member;
  unsigned flags = kNone;
};

template <class C, class M>
Field(std::string_view, M C::*) -> Field<C, M>;
template <class C, class M>
Field(std::string_view, M C::*, unsigned) -> Field<C, M>;

namespace detail {
template <std::size_t I, class F>
struct FieldSlot {
  F field;
};
template <class Indices, class... Fs>
struct FieldSlots;
template <std::size_t... I, class... Fs>
struct FieldSlots<std::index_sequence<I...>, Fs...> : FieldSlot<I, Fs>... {
  constexpr explicit FieldSlots(Fs... fs) : FieldSlot<I, Fs>{fs}... {}
  template <class Fn>
  constexpr void ForEach(Fn&& fn) const {
    (fn(static_cast<const FieldSlot<I, Fs>&>(*this).field), ...);
  }
  /// As ForEach, each field followed by its position (a std::integral_constant).
  template <class Fn>
  constexpr void ForEachIndexed(Fn&& fn) const {
    (fn(static_cast<const FieldSlot<I, Fs>&>(*this).field, std::integral_constant<std::size_t, I>{}), ...);
  }
};
/// Field I of a field table.
template <std::size_t I, class F>
constexpr const F& SlotField(const FieldSlot<I, F>& slot) {
  return slot.field;
}
}  // namespace detail

/// A record's field table: the fields in declared order. A plain list rather than std::tuple, whose
/// constrained constructors cost the compiler seconds per table in every file that sees the record.
template <class... Fs>
struct Fields : detail::FieldSlots<std::index_sequence_for<Fs...>, Fs...> {
  static constexpr std::size_t kSize = sizeof...(Fs);
  constexpr Fields(Fs... fs) : detail::FieldSlots<std::index_sequence_for<Fs...>, Fs...>(fs...) {}
};
template <class... Fs>
Fields(Fs...) -> Fields<Fs...>;

template <class T>
concept Record = requires { T::JSONFields(); };

}  // namespace jsonrec
