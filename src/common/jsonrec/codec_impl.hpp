// The templates behind ToJson and FromJson; included at the end of codec.hpp, not on its own.
#pragma once

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/jsonrec/errors.hpp"
#include "common/paging/held_items.hpp"
#include "common/text/strings.hpp"

namespace jsonrec::detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

template <class T>
concept HasEncode = requires(const T& v, Json& j) { Codec<T>::Encode(v, j); };
template <class T>
concept HasDecode = requires(const Json& j, T& v) { Codec<T>::Decode(j, v); };
template <class T>
concept HasIsEmpty = requires(const T& v) { Codec<T>::IsEmpty(v); };
/// A codec that can be written straight to text hands `write` what stands in the value's place: a value
/// of a type the codec writes itself, or nullptr for null.
template <class T>
concept HasWriteAs = requires(const T& v) { Codec<T>::WriteAs(v, [](const auto&) {}); };
template <class T>
concept HasDecodeNull = requires(T& v) { Codec<T>::DecodeNull(v); };
template <class T>
concept HasDecodeText = requires(std::string_view text, T& v) { Codec<T>::DecodeText(text, v); };
/// A list codec that reads an array straight from text: `DecodeArray(value, decode)` hands `decode` the
/// std::vector (its `Items`) to decode the array into and returns what `decode` returns, the errors of a
/// decode of that vector alone. Anything but an array goes to its `Decode`.
template <class T>
concept HasDecodeArray = requires(T& v, errs::Result<> (*decode)(typename Codec<T>::Items&)) {
  { Codec<T>::DecodeArray(v, decode) } -> std::same_as<errs::Result<>>;
};

template <class T>
inline constexpr bool kUnsupported = false;

/// The compiler's name of T, inside its spelling of this function's signature.
template <class T>
constexpr std::string_view PrettyName() {
  std::string_view p = __PRETTY_FUNCTION__;
  std::size_t start = p.find("T = ") + 4;
  return p.substr(start, p.find_first_of(";]", start) - start);
}
/// The characters of T's name alone, made at compile time: the executable holds neither a function nor the
/// signature's text per type.
template <class T>
struct NameChars {
  static constexpr std::size_t kSize = PrettyName<T>().size();
  static constexpr std::array<char, kSize> kChars = [] {
    std::array<char, kSize> chars{};
    const std::string_view name = PrettyName<T>();
    for (std::size_t i = 0; i < kSize; ++i) chars[i] = name[i];
    return chars;
  }();
};
/// The compiler's name of T ("sdk::models::Account").
template <class T>
constexpr std::string_view QualifiedName() {
  return {NameChars<T>::kChars.data(), NameChars<T>::kSize};
}
/// "Account" of "sdk::models::Account": the last name, the record's name in errors.
/// Scanned by index: a search that compares pointers into the name's characters is no constant expression
/// in a build with UBSan.
constexpr std::string_view ShortName(std::string_view qualified) {
  std::size_t end = 0;
  while (end < qualified.size() && qualified[end] != '<') ++end;
  for (std::size_t i = end; i >= 2; --i) {
    if (qualified[i - 1] == ':' && qualified[i - 2] == ':') return qualified.substr(i);
  }
  return qualified;
}
/// "models.Account" of "sdk::models::Account": the innermost namespace, a dot and the name.
std::string RecordTypeName(std::string_view qualified);
/// "int32", "uint64": the sign and the width in bits.
std::string IntTypeName(bool isSigned, std::size_t size);

/// The type a mismatch error names for a field of type T ("[]string", "map[string]int64", "models.Account").
template <class T>
std::string TypeNameOf() {
  if constexpr (std::same_as<T, bool>) {
    return "bool";
  } else if constexpr (std::same_as<T, std::string>) {
    return "string";
  } else if constexpr (std::integral<T>) {
    return IntTypeName(std::is_signed_v<T>, sizeof(T));
  } else if constexpr (std::floating_point<T>) {
    return sizeof(T) == sizeof(float) ? "float32" : "float64";
  } else if constexpr (IsOptional<T>::value) {
    return TypeNameOf<typename T::value_type>();
  } else if constexpr (IsVector<T>::value) {
    return "[]" + TypeNameOf<typename T::value_type>();
  } else if constexpr (IsStringMap<T>::value) {
    return "map[string]" + TypeNameOf<typename T::mapped_type>();
  } else {
    return RecordTypeName(QualifiedName<T>());
  }
}

/// Decoding state: the first type mismatch, a codec's own error (which stops decoding),
/// and the record and field path that mismatches are reported under.
struct DecodeState {
  std::optional<errs::Error> saved;
  std::optional<errs::Error> fatal;
  std::string_view structName;
  std::vector<std::string_view> fieldStack;
  std::string key;  // the object key being read from bytes

  void Mismatch(std::string value, std::string type);
  /// Keeps a codec's error as the result (adding the field context to a type mismatch); false on error.
  bool Check(const errs::Result<>& result);
};

/// Charges one entry of a string map (its node: the pair and the tree links) to the held records; false, with
/// the error kept, once the bound is passed.
template <class Map>
bool holdEntry(DecodeState& st) {
  if (paging::Hold(sizeof(typename Map::value_type) + 4 * sizeof(void*))) return true;
  st.fatal = paging::TooManyItems();
  return false;
}

/// "string", "number", "bool", "array" or "object".
std::string KindName(const Json& in);
/// "number 1.5": a number that does not fit an integer or float member.
std::string NumberText(const Json& in);
Json FloatValue(float value);
/// to = from without recursion (nlohmann's copy recurses once per level of nesting).
void CopyJson(const Json& from, Json& to);

template <class T>
bool IsEmpty(const T& v) {
  if constexpr (HasEncode<T>) {
    if constexpr (HasIsEmpty<T>) {
      return Codec<T>::IsEmpty(v);
    } else {
      return false;
    }
  } else if constexpr (std::same_as<T, Json>) {
    return v.is_null();
  } else if constexpr (std::same_as<T, bool>) {
    return !v;
  } else if constexpr (std::is_arithmetic_v<T>) {
    return v == T{};
  } else if constexpr (IsOptional<T>::value) {
    return !v.has_value();
  } else if constexpr (std::same_as<T, std::string> || IsVector<T>::value || IsStringMap<T>::value) {
    return v.empty();
  } else {
    return false;  // records are always written
  }
}

/// A record, or an optional record: what kEmbedded applies to.
template <class T>
struct EmbeddableRecord : std::bool_constant<Record<T>> {};
template <class T>
struct EmbeddableRecord<std::optional<T>> : std::bool_constant<Record<T>> {};

template <class T>
void Encode(const T& v, Json& out);

/// Writes the fields of record `v` into the object `out`, embedded records in their place.
template <class T>
void EncodeFields(const T& v, Json& out) {
  T::JSONFields().ForEach([&](const auto& field) {
    const auto& member = v.*(field.member);
    using M = std::remove_cvref_t<decltype(member)>;
    if constexpr (EmbeddableRecord<M>::value) {
      if ((field.flags & kEmbedded) != 0) {
        if constexpr (IsOptional<M>::value) {
          if (member) EncodeFields(*member, out);
        } else {
          EncodeFields(member, out);
        }
        return;
      }
    }
    if ((field.flags & kOmitEmpty) != 0 && IsEmpty(member)) return;
    Json j;
    Encode(member, j);
    SetMember(out, field.name, std::move(j));
  });
}

template <class T>
void Encode(const T& v, Json& out) {
  if constexpr (HasEncode<T>) {
    Codec<T>::Encode(v, out);
  } else if constexpr (std::same_as<T, Json>) {
    CopyJson(v, out);
  } else if constexpr (std::same_as<T, bool> || std::same_as<T, std::string>) {
    out = v;
  } else if constexpr (std::integral<T>) {
    if constexpr (std::is_signed_v<T>) {
      out = static_cast<std::int64_t>(v);
    } else {
      out = static_cast<std::uint64_t>(v);
    }
  } else if constexpr (std::same_as<T, float>) {
    out = FloatValue(v);
  } else if constexpr (std::floating_point<T>) {
    out = static_cast<double>(v);
  } else if constexpr (IsOptional<T>::value) {
    if (v) {
      Encode(*v, out);
    } else {
      out = nullptr;
    }
  } else if constexpr (IsVector<T>::value) {
    out = Json::array();
    for (const auto& item : v) {
      Json j;
      Encode(static_cast<const typename T::value_type&>(item), j);
      out.push_back(std::move(j));
    }
  } else if constexpr (IsStringMap<T>::value) {
    out = Json::object();
    // Keys of a map are distinct: appended, without a search of the members each.
    auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
    members.reserve(v.size());
    for (const auto& [key, item] : v) Encode(item, members.emplace_back(key, Json()).second);
  } else if constexpr (Record<T>) {
    out = Json::object();
    // Room for the record's own fields up front: a growing member list copies every key it holds.
    static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>())
        .reserve(decltype(T::JSONFields())::kSize);
    EncodeFields(v, out);
  } else {
    static_assert(kUnsupported<T>, "jsonrec: unsupported member type");
  }
}

template <class T>
bool Decode(const Json& in, T& out, DecodeState& st);

template <class T>
void DecodeInteger(const Json& in, T& out, DecodeState& st) {
  using Limits = std::numeric_limits<T>;
  switch (in.type()) {
    case Json::value_t::number_unsigned: {
      auto u = in.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(Limits::max())) {
        out = static_cast<T>(u);
        return;
      }
      break;
    }
    case Json::value_t::number_integer: {
      auto i = in.get<std::int64_t>();
      if constexpr (std::is_signed_v<T>) {
        if (i >= static_cast<std::int64_t>(Limits::min()) && i <= static_cast<std::int64_t>(Limits::max())) {
          out = static_cast<T>(i);
          return;
        }
      } else {
        if (i >= 0 && static_cast<std::uint64_t>(i) <= static_cast<std::uint64_t>(Limits::max())) {
          out = static_cast<T>(i);
          return;
        }
      }
      break;
    }
    case Json::value_t::number_float:
      break;
    default:
      st.Mismatch(KindName(in), TypeNameOf<T>());
      return;
  }
  st.Mismatch(NumberText(in), TypeNameOf<T>());
}

template <class T>
void DecodeFloat(const Json& in, T& out, DecodeState& st) {
  if (!in.is_number()) {
    st.Mismatch(KindName(in), TypeNameOf<T>());
    return;
  }
  double d = in.get<double>();
  constexpr double kMax = sizeof(T) == sizeof(float) ? FLT_MAX : DBL_MAX;
  if (!(std::fabs(d) <= kMax)) {
    st.Mismatch(NumberText(in), TypeNameOf<T>());
    return;
  }
  out = static_cast<T>(d);
}

/// The member type of field I of record T.
template <class T, std::size_t I>
using FieldMember = std::remove_cvref_t<decltype(std::declval<T&>().*(SlotField<I>(T::JSONFields()).member))>;

template <class T>
inline constexpr std::size_t kFieldCount = decltype(T::JSONFields())::kSize;

/// Field I of record T stands for the fields of an embedded record.
template <class T, std::size_t I>
constexpr bool IsEmbeddedField() {
  if constexpr (EmbeddableRecord<FieldMember<T, I>>::value) {
    return (SlotField<I>(T::JSONFields()).flags & kEmbedded) != 0;
  } else {
    return false;
  }
}

template <class T>
struct EmbeddedRecord {
  using type = T;
};
template <class T>
struct EmbeddedRecord<std::optional<T>> {
  using type = T;
};

template <class T>
constexpr std::size_t FlatCount();

/// The entries field I of record T takes in the flat field list: an embedded record's fields, else one.
template <class T, std::size_t I>
constexpr std::size_t FieldFlatCount() {
  if constexpr (IsEmbeddedField<T, I>()) {
    return FlatCount<typename EmbeddedRecord<FieldMember<T, I>>::type>();
  } else {
    return 1;
  }
}

/// The first flat entry of field I of record T.
template <class T, std::size_t I>
constexpr std::size_t FlatOffset() {
  return []<std::size_t... J>(std::index_sequence<J...>) {
    return (std::size_t{0} + ... + FieldFlatCount<T, J>());
  }(std::make_index_sequence<I>{});
}

/// The fields of record T with the fields of embedded records in their place.
template <class T>
constexpr std::size_t FlatCount() {
  return FlatOffset<T, kFieldCount<T>>();
}

template <class T>
constexpr void FillFlatNames(std::string_view* names) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (
        [&] {
          if constexpr (IsEmbeddedField<T, I>()) {
            FillFlatNames<typename EmbeddedRecord<FieldMember<T, I>>::type>(names + FlatOffset<T, I>());
          } else {
            names[FlatOffset<T, I>()] = SlotField<I>(T::JSONFields()).name;
          }
        }(),
        ...);
  }(std::make_index_sequence<kFieldCount<T>>{});
}

/// The names of record T's flat fields, built once per record type.
template <class T>
struct FlatFields {
  static constexpr std::size_t kCount = FlatCount<T>();
  static constexpr std::array<std::string_view, kCount> kNames = [] {
    std::array<std::string_view, kCount> names{};
    if constexpr (kCount > 0) FillFlatNames<T>(names.data());
    return names;
  }();
  /// No name stands twice: any field that matches a key exactly is the first that does.
  static constexpr bool kUniqueNames = [] {
    for (std::size_t i = 0; i < kCount; ++i) {
      for (std::size_t j = i + 1; j < kCount; ++j) {
        if (kNames[i] == kNames[j]) return false;
      }
    }
    return true;
  }();
};

inline constexpr std::size_t kNoField = static_cast<std::size_t>(-1);

/// The flat field of record T that `key` is read into: the first named `key` exactly, else the first named
/// so without regard to letter case; kNoField when none is. Members usually come in the declared order, so
/// the exact search starts at `hint`, the entry after the last match, which it moves on.
template <class T>
std::size_t FindField(std::string_view key, std::size_t& hint) {
  using Flat = FlatFields<T>;
  constexpr std::size_t n = Flat::kCount;
  if constexpr (n == 0) {
    return kNoField;
  } else {
    std::size_t i = Flat::kUniqueNames ? hint : 0;
    for (std::size_t tried = 0; tried < n; ++tried) {
      if (Flat::kNames[i] == key) {
        hint = i + 1 == n ? 0 : i + 1;
        return i;
      }
      if (++i == n) i = 0;
    }
    for (i = 0; i < n; ++i) {
      if (text::EqualFoldASCII(Flat::kNames[i], key)) {
        hint = i + 1 == n ? 0 : i + 1;
        return i;
      }
    }
    return kNoField;
  }
}

template <class T, class Fn>
bool VisitFlatField(std::size_t k, T& out, const Fn& fn);

template <class T, std::size_t I, class Fn>
bool VisitField(std::size_t k, T& out, const Fn& fn) {
  constexpr auto field = SlotField<I>(T::JSONFields());
  auto& member = out.*(field.member);
  if constexpr (IsEmbeddedField<T, I>()) {
    if constexpr (IsOptional<FieldMember<T, I>>::value) {
      if (!member) member.emplace();  // an empty embedded optional is filled by its first key
      return VisitFlatField(k, *member, fn);
    } else {
      return VisitFlatField(k, member, fn);
    }
  } else {
    return fn(member, field.name);
  }
}

/// Calls fn(member, name) on flat field k of record T, giving its result.
template <class T, class Fn>
bool VisitFlatField(std::size_t k, T& out, const Fn& fn) {
  bool result = false;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)((k < FlatOffset<T, I>() + FieldFlatCount<T, I>() ? (result = VisitField<T, I>(k - FlatOffset<T, I>(), out, fn), true)
                                                              : false) ||
           ...);
  }(std::make_index_sequence<kFieldCount<T>>{});
  return result;
}

template <class T>
bool DecodeRecord(const Json& in, T& out, DecodeState& st) {
  const std::string_view outerStruct = st.structName;
  constexpr std::string_view name = ShortName(QualifiedName<T>());
  const std::size_t depth = st.fieldStack.size();
  std::size_t hint = 0;
  for (auto it = in.begin(); it != in.end(); ++it) {
    const std::size_t k = FindField<T>(it.key(), hint);
    if (k == kNoField) continue;
    st.structName = name;
    const bool decoded = VisitFlatField(k, out, [&](auto& member, std::string_view field) {
      st.fieldStack.push_back(field);
      return Decode(it.value(), member, st);
    });
    st.fieldStack.resize(depth);
    st.structName = outerStruct;
    if (!decoded) return false;
  }
  return true;
}

template <class T>
bool Decode(const Json& in, T& out, DecodeState& st) {
  if constexpr (HasDecode<T>) {
    if (in.is_null()) {
      if constexpr (HasDecodeNull<T>) return st.Check(Codec<T>::DecodeNull(out));
      return true;
    }
    return st.Check(Codec<T>::Decode(in, out));
  } else if constexpr (std::same_as<T, Json>) {
    CopyJson(in, out);
  } else if constexpr (IsOptional<T>::value) {
    if (in.is_null()) {
      out.reset();
      return true;
    }
    if (!out) out.emplace();
    return Decode(in, *out, st);
  } else if constexpr (IsVector<T>::value) {
    if (in.is_null()) {
      out.clear();
    } else if (!in.is_array()) {
      st.Mismatch(KindName(in), TypeNameOf<T>());
    } else {
      if (!paging::HoldSize(out, in.size())) {
        st.fatal = paging::TooManyItems();
        return false;
      }
      out.resize(in.size());
      for (std::size_t i = 0; i < in.size(); ++i) {
        if constexpr (std::same_as<typename T::value_type, bool>) {
          bool item = out[i];
          if (!Decode(in[i], item, st)) return false;
          out[i] = item;
        } else {
          if (!Decode(in[i], out[i], st)) return false;
        }
      }
    }
  } else if constexpr (IsStringMap<T>::value) {
    if (in.is_null()) {
      out.clear();
    } else if (!in.is_object()) {
      st.Mismatch(KindName(in), TypeNameOf<T>());
    } else {
      for (auto it = in.begin(); it != in.end(); ++it) {
        typename T::mapped_type item{};
        if (!holdEntry<T>(st)) return false;
        if (!Decode(it.value(), item, st)) return false;
        out.insert_or_assign(it.key(), std::move(item));
      }
    }
  } else if (in.is_null()) {
    // null leaves everything else as it is
  } else if constexpr (std::same_as<T, bool>) {
    if (in.is_boolean()) {
      out = in.get<bool>();
    } else {
      st.Mismatch(KindName(in), TypeNameOf<T>());
    }
  } else if constexpr (std::same_as<T, std::string>) {
    if (in.is_string()) {
      out = in.get_ref<const std::string&>();
    } else {
      st.Mismatch(KindName(in), TypeNameOf<T>());
    }
  } else if constexpr (std::integral<T>) {
    DecodeInteger(in, out, st);
  } else if constexpr (std::floating_point<T>) {
    DecodeFloat(in, out, st);
  } else if constexpr (Record<T>) {
    if (!in.is_object()) {
      st.Mismatch(KindName(in), TypeNameOf<T>());
      return true;
    }
    return DecodeRecord(in, out, st);
  } else {
    static_assert(kUnsupported<T>, "jsonrec: unsupported member type");
  }
  return true;
}

/// A line break followed by `levels` indentations of `unit`, in a few block copies whatever the depth.
void AppendLineBreak(std::string& out, std::string_view unit, std::size_t levels);

/// Writing a value's text straight from it, as Dump writes the value's tree.
struct Writer {
  Writer(std::string& text, std::string_view indentUnit, bool noIndent, std::size_t level)
      : out(text), unit(indentUnit), compact(noIndent), depth(level) {}

  std::string& out;
  std::string_view unit;  // one level's indentation
  bool compact = false;
  std::size_t depth = 0;  // the level of the value being written
  std::optional<std::string_view> unsupported;  // the first number JSON cannot hold
  /// Called between items once `out` holds 64 KiB or more, when set.
  void (*flush)(void* context, std::string& out) = nullptr;
  void* flushContext = nullptr;

  void Newline(std::size_t level) {
    if (!compact) AppendLineBreak(out, unit, level);
  }
  /// Before a member or item: the comma after the one before it and the line break.
  void Next(bool first);
  void Key(std::string_view name);
  void Float(double value);
  void Value(const Json& value);
  void MaybeFlush() {
    if (flush != nullptr && out.size() >= 64 * 1024) flush(flushContext, out);
  }
};

/// A JSON string literal of `s`, escaped as Dump escapes it.
void AppendString(std::string& out, std::string_view s);

/// Whether AppendString writes `name` as it stands between its quotes.
constexpr bool IsPlainKey(std::string_view name) {
  for (const char ch : name) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\' || b == '<' || b == '>' || b == '&') return false;
  }
  return true;
}

/// The text `"name": ` of a plain name.
template <std::size_t N>
constexpr std::array<char, N + 4> QuotedKey(std::string_view name) {
  std::array<char, N + 4> text{};
  text[0] = '"';
  for (std::size_t i = 0; i < N; ++i) text[i + 1] = name[i];
  text[N + 1] = '"';
  text[N + 2] = ':';
  text[N + 3] = ' ';
  return text;
}

/// The key of field I of record T, as Writer::Key writes it; a plain name's text is made at compile time.
template <class T, std::size_t I>
void WriteFieldKey(Writer& w) {
  static constexpr std::string_view kName = SlotField<I>(T::JSONFields()).name;
  if constexpr (IsPlainKey(kName)) {
    static constexpr auto kText = QuotedKey<kName.size()>(kName);
    w.out.append(kText.data(), w.compact ? kText.size() - 1 : kText.size());
  } else {
    w.Key(kName);
  }
}
void AppendInteger(std::string& out, std::int64_t value);
void AppendUnsigned(std::string& out, std::uint64_t value);
/// A float32 as the double nearest to its own shortest form.
double FloatAsDouble(float value);

template <class T>
void Write(const T& v, Writer& w);

/// Writes the members of record `v` (embedded records in their place) after `any` others.
template <class T>
void WriteFields(const T& v, Writer& w, bool& any) {
  T::JSONFields().ForEachIndexed([&](const auto& field, auto index) {
    const auto& member = v.*(field.member);
    using M = std::remove_cvref_t<decltype(member)>;
    if constexpr (EmbeddableRecord<M>::value) {
      if ((field.flags & kEmbedded) != 0) {
        if constexpr (IsOptional<M>::value) {
          if (member) WriteFields(*member, w, any);
        } else {
          WriteFields(member, w, any);
        }
        return;
      }
    }
    if ((field.flags & kOmitEmpty) != 0 && IsEmpty(member)) return;
    w.Next(!any);
    any = true;
    WriteFieldKey<T, decltype(index)::value>(w);
    ++w.depth;
    Write(member, w);
    --w.depth;
  });
}

template <class Items>
void WriteItems(const Items& v, Writer& w) {
  if (v.empty()) {
    w.out += "[]";
    return;
  }
  w.out.push_back('[');
  bool first = true;
  for (const auto& item : v) {
    w.Next(first);
    first = false;
    ++w.depth;
    Write(static_cast<const typename Items::value_type&>(item), w);
    --w.depth;
    w.MaybeFlush();
  }
  w.Newline(w.depth);
  w.out.push_back(']');
}

template <class T>
void Write(const T& v, Writer& w) {
  if constexpr (HasWriteAs<T>) {
    Codec<T>::WriteAs(v, [&w](const auto& value) {
      if constexpr (std::same_as<std::remove_cvref_t<decltype(value)>, std::nullptr_t>) {
        w.out += "null";
      } else {
        Write(value, w);
      }
    });
  } else if constexpr (HasEncode<T>) {
    Json j;
    Codec<T>::Encode(v, j);
    w.Value(j);
  } else if constexpr (std::same_as<T, Json>) {
    w.Value(v);
  } else if constexpr (std::same_as<T, bool>) {
    w.out += v ? "true" : "false";
  } else if constexpr (std::same_as<T, std::string>) {
    AppendString(w.out, v);
  } else if constexpr (std::integral<T>) {
    if constexpr (std::is_signed_v<T>) {
      AppendInteger(w.out, v);
    } else {
      AppendUnsigned(w.out, v);
    }
  } else if constexpr (std::same_as<T, float>) {
    w.Float(FloatAsDouble(v));
  } else if constexpr (std::floating_point<T>) {
    w.Float(static_cast<double>(v));
  } else if constexpr (IsOptional<T>::value) {
    if (v) {
      Write(*v, w);
    } else {
      w.out += "null";
    }
  } else if constexpr (IsVector<T>::value) {
    WriteItems(v, w);
  } else if constexpr (IsStringMap<T>::value) {
    if (v.empty()) {
      w.out += "{}";
      return;
    }
    w.out.push_back('{');
    bool first = true;
    for (const auto& [key, item] : v) {
      w.Next(first);
      first = false;
      w.Key(key);
      ++w.depth;
      Write(item, w);
      --w.depth;
    }
    w.Newline(w.depth);
    w.out.push_back('}');
  } else if constexpr (Record<T>) {
    if constexpr (!FlatFields<T>::kUniqueNames) {
      // A name that stands twice keeps one member, in the first one's place: as the tree holds it.
      Json j;
      Encode(v, j);
      w.Value(j);
    } else {
      w.out.push_back('{');
      bool any = false;
      WriteFields(v, w, any);
      if (any) w.Newline(w.depth);
      w.out.push_back('}');
    }
  } else {
    static_assert(kUnsupported<T>, "jsonrec: unsupported member type");
  }
}

/// The checks of a Cursor that checks the bytes it reads.
/// The hashes of the keys of the open objects, innermost last: an object's are those from its first entry.
/// Whether an object repeats a key (or two keys share a hash: as safe) is found as each key comes while it
/// has few keys, and when it closes once it has many, so a read costs n log n in its keys, not n squared.
struct KeyHashes {
  static constexpr std::size_t kFewKeys = 16;
  std::vector<std::size_t> hashes;

  void Add(std::size_t from, std::size_t hash, bool& duplicate) {
    if (hashes.size() - from < kFewKeys) {
      for (std::size_t i = from; i < hashes.size(); ++i) duplicate = duplicate || hashes[i] == hash;
    }
    hashes.push_back(hash);
  }

  /// Ends the object whose keys start at `from`.
  void Close(std::size_t from, bool& duplicate) {
    if (hashes.size() - from > kFewKeys && !duplicate) {
      const auto first = hashes.begin() + static_cast<std::ptrdiff_t>(from);
      std::sort(first, hashes.end());
      duplicate = std::adjacent_find(first, hashes.end()) != hashes.end();
    }
    hashes.resize(from);
  }
};

struct Checks {
  std::size_t maxDepth = kMaxParseDepth;
  std::optional<errs::Error> error;  // the first one
  bool duplicateKeys = false;
  static constexpr std::size_t kList = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> frames;  // the open lists (kList) and objects (their first entry in `keys`)
  KeyHashes keys;                   // the open objects' keys read so far

  void Close() {
    if (frames.back() != kList) keys.Close(frames.back(), duplicateKeys);
    frames.pop_back();
  }
};

/// A read position in bytes. Unless `checks` is set the bytes are ones Scan read without error and the readers
/// below check nothing; with it they check the bytes as Scan does, and after the first error (kept there) read
/// nothing more: Peek gives 0, Open and Next false, the others leave their value empty.
struct Cursor {
  std::string_view in;
  std::size_t pos = 0;
  Checks* checks = nullptr;

  /// The next byte that is not a blank (the read position moves to it).
  unsigned char Peek() {
    if (checks != nullptr) {
      if (pos < in.size() && !checks->error && static_cast<unsigned char>(in[pos]) > ' ') {
        return static_cast<unsigned char>(in[pos]);
      }
      return CheckedPeek();
    }
    while (in[pos] == ' ' || in[pos] == '\t' || in[pos] == '\n' || in[pos] == '\r') ++pos;
    return static_cast<unsigned char>(in[pos]);
  }
  /// Past the opening bracket; false (and past the closing one) when the list or object is empty.
  bool Open(unsigned char close) {
    if (checks != nullptr) return CheckedOpen(close);
    ++pos;
    if (Peek() != close) return true;
    ++pos;
    return false;
  }
  /// Past the comma after an item (true) or the closing bracket (false).
  bool Next() {
    if (checks != nullptr) return CheckedNext();
    const bool more = Peek() == ',';
    ++pos;
    return more;
  }
  /// Past true or false, which begins with `first`; its value.
  bool Literal(unsigned char first) {
    if (checks != nullptr) return CheckedLiteral(first);
    pos += first == 't' ? 4 : 5;
    return first == 't';
  }

 private:
  unsigned char CheckedPeek();
  bool CheckedOpen(unsigned char close);
  bool CheckedNext();
  bool CheckedLiteral(unsigned char first);
};

/// A string literal, decoded as Parse does.
void ReadString(Cursor& c, std::string& out);
/// An object key and the colon after it.
void ReadKey(Cursor& c, std::string& out);
/// A number, true, false or null.
void ReadScalar(Cursor& c, Json& out);
/// Passes over one value, giving its text.
std::string_view SkipValue(Cursor& c);
/// Passes over the list at the cursor (its opening bracket), its items' texts to `items`.
void ItemTextsAt(Cursor& c, std::vector<std::string_view>& items);
/// One value, parsed.
Json ReadValue(Cursor& c);

/// KindName of the value that begins with `first`.
inline std::string KindOf(unsigned char first) {
  switch (first) {
    case '"': return "string";
    case 't': case 'f': return "bool";
    case '[': return "array";
    case '{': return "object";
    case 'n': return "null";
    default: return "number";
  }
}

template <class T>
bool DecodeAt(Cursor& c, T& out, DecodeState& st);

template <class T>
bool DecodeRecordAt(Cursor& c, T& out, DecodeState& st) {
  const std::string_view outerStruct = st.structName;
  constexpr std::string_view name = ShortName(QualifiedName<T>());
  const std::size_t depth = st.fieldStack.size();
  if (!c.Open('}')) return true;
  std::size_t hint = 0;
  // The key is read into the state's buffer; a nested record reuses it once the field is found.
  do {
    ReadKey(c, st.key);
    const std::size_t k = FindField<T>(st.key, hint);
    if (k == kNoField) {
      SkipValue(c);
      continue;
    }
    st.structName = name;
    const bool decoded = VisitFlatField(k, out, [&](auto& member, std::string_view field) {
      st.fieldStack.push_back(field);
      return DecodeAt(c, member, st);
    });
    st.fieldStack.resize(depth);
    st.structName = outerStruct;
    if (!decoded) return false;
  } while (c.Next());
  return true;
}

/// Decode over the value at the cursor, which it passes.
template <class T>
bool DecodeAt(Cursor& c, T& out, DecodeState& st) {
  const unsigned char first = c.Peek();
  if constexpr (HasDecodeText<T>) {
    return st.Check(Codec<T>::DecodeText(SkipValue(c), out));
  } else if constexpr (HasDecodeArray<T>) {
    if (first != '[') return Decode(ReadValue(c), out, st);
    DecodeState items;
    return st.Check(Codec<T>::DecodeArray(out, [&](typename Codec<T>::Items& into) -> errs::Result<> {
      if (!DecodeAt(c, into, items)) return std::unexpected(*items.fatal);
      if (items.saved) return std::unexpected(*items.saved);
      return {};
    }));
  } else if constexpr (HasDecode<T> || std::same_as<T, Json>) {
    return Decode(ReadValue(c), out, st);
  } else if constexpr (IsOptional<T>::value) {
    if (first == 'n') {
      SkipValue(c);
      out.reset();
      return true;
    }
    if (!out) out.emplace();
    return DecodeAt(c, *out, st);
  } else if constexpr (IsVector<T>::value) {
    if (first == 'n') {
      SkipValue(c);
      out.clear();
    } else if (first != '[') {
      SkipValue(c);
      st.Mismatch(KindOf(first), TypeNameOf<T>());
    } else {
      // Items decode over the ones the list holds, as they do from a parsed value.
      std::size_t n = 0;
      if (c.Open(']')) {
        do {
          if (n == out.size()) {
            if (!paging::HoldOneMore(out)) {
              st.fatal = paging::TooManyItems();
              return false;
            }
            out.emplace_back();
          }
          bool decoded;
          if constexpr (std::same_as<typename T::value_type, bool>) {
            bool item = out[n];
            decoded = DecodeAt(c, item, st);
            out[n] = item;
          } else {
            decoded = DecodeAt(c, out[n], st);
          }
          ++n;
          if (!decoded) {
            // Past the bound of held records nothing more is added.
            if (paging::HeldOver()) return false;
            // The list is left as long as the value, as a parsed one leaves it.
            while (c.Next()) {
              SkipValue(c);
              if (n == out.size()) out.emplace_back();
              ++n;
            }
            out.resize(n);
            return false;
          }
        } while (c.Next());
      }
      out.resize(n);
    }
  } else if constexpr (IsStringMap<T>::value) {
    if (first == 'n') {
      SkipValue(c);
      out.clear();
    } else if (first != '{') {
      SkipValue(c);
      st.Mismatch(KindOf(first), TypeNameOf<T>());
    } else if (c.Open('}')) {
      std::string key;
      do {
        ReadKey(c, key);
        typename T::mapped_type item{};
        if (!holdEntry<T>(st)) return false;
        if (!DecodeAt(c, item, st)) return false;
        out.insert_or_assign(key, std::move(item));
      } while (c.Next());
    }
  } else if constexpr (std::same_as<T, bool>) {
    if (first == 't' || first == 'f') {
      out = c.Literal(first);
    } else {
      SkipValue(c);
      if (first != 'n') st.Mismatch(KindOf(first), TypeNameOf<T>());
    }
  } else if constexpr (std::same_as<T, std::string>) {
    if (first == '"') {
      ReadString(c, out);
    } else {
      SkipValue(c);
      if (first != 'n') st.Mismatch(KindOf(first), TypeNameOf<T>());
    }
  } else if constexpr (std::integral<T> || std::floating_point<T>) {
    if (first == '-' || (first >= '0' && first <= '9')) {
      Json number;
      ReadScalar(c, number);
      if constexpr (std::integral<T>) {
        DecodeInteger(number, out, st);
      } else {
        DecodeFloat(number, out, st);
      }
    } else {
      SkipValue(c);
      if (first != 'n') st.Mismatch(KindOf(first), TypeNameOf<T>());
    }
  } else if constexpr (Record<T>) {
    if (first == 'n') {
      SkipValue(c);
    } else if (first != '{') {
      SkipValue(c);
      st.Mismatch(KindOf(first), TypeNameOf<T>());
    } else {
      return DecodeRecordAt(c, out, st);
    }
  } else {
    static_assert(kUnsupported<T>, "jsonrec: unsupported member type");
  }
  return true;
}

}  // namespace jsonrec::detail

namespace jsonrec {

template <class T>
Json ToJson(const T& value) {
  Json out;
  detail::Encode(value, out);
  return out;
}

template <class T>
std::optional<std::string_view> AppendMarshal(std::string& out, const T& value, int indent, std::size_t depth) {
  const std::string unit(indent < 0 ? 0 : static_cast<std::size_t>(indent), ' ');
  return AppendMarshalIndented(out, value, indent < 0 ? std::optional<std::string_view>() : unit, depth);
}

template <class T>
std::optional<std::string_view> AppendMarshalIndented(std::string& out, const T& value,
                                                      std::optional<std::string_view> unit, std::size_t depth) {
  detail::Writer w{out, unit.value_or(std::string_view()), !unit.has_value(), depth};
  detail::Write(value, w);
  return w.unsupported;
}

template <class T>
std::optional<std::string_view> WriteMarshal(std::string& out, const T& value, int indent,
                                             void (*flush)(void* context, std::string& out), void* context) {
  const std::string unit(indent < 0 ? 0 : static_cast<std::size_t>(indent), ' ');
  detail::Writer w{out, unit, indent < 0, 0};
  w.flush = flush;
  w.flushContext = context;
  detail::Write(value, w);
  return w.unsupported;
}

template <class T>
errs::Result<> FromJson(const Json& in, T& out) {
  detail::DecodeState st;
  if (!detail::Decode(in, out, st)) return std::unexpected(*st.fatal);
  if (st.saved) return std::unexpected(*st.saved);
  return {};
}

template <class T>
errs::Result<> FromScanned(std::string_view bytes, T& out) {
  detail::DecodeState st;
  detail::Cursor cursor{bytes};
  if (!detail::DecodeAt(cursor, out, st)) return std::unexpected(*st.fatal);
  if (st.saved) return std::unexpected(*st.saved);
  return {};
}

}  // namespace jsonrec
