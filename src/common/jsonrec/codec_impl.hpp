// The templates behind ToJson and FromJson; included at the end of codec.hpp, not on its own.
#pragma once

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
template <class T>
concept HasDecodeNull = requires(T& v) { Codec<T>::DecodeNull(v); };
template <class T>
concept HasDecodeText = requires(std::string_view text, T& v) { Codec<T>::DecodeText(text, v); };

template <class T>
inline constexpr bool kUnsupported = false;

/// The compiler's name of T ("sdk::models::Account").
template <class T>
constexpr std::string_view QualifiedName() {
  std::string_view p = __PRETTY_FUNCTION__;
  std::size_t start = p.find("T = ") + 4;
  return p.substr(start, p.find_first_of(";]", start) - start);
}
/// "Account" of "sdk::models::Account": the last name, the record's name in errors.
std::string_view ShortName(std::string_view qualified);
/// "models.Account" of "sdk::models::Account": the innermost namespace, a dot and the name.
std::string GoNamedType(std::string_view qualified);
std::string GoIntName(bool isSigned, std::size_t size);

template <class T>
std::string GoTypeName() {
  if constexpr (std::same_as<T, bool>) {
    return "bool";
  } else if constexpr (std::same_as<T, std::string>) {
    return "string";
  } else if constexpr (std::integral<T>) {
    return GoIntName(std::is_signed_v<T>, sizeof(T));
  } else if constexpr (std::floating_point<T>) {
    return sizeof(T) == sizeof(float) ? "float32" : "float64";
  } else if constexpr (IsOptional<T>::value) {
    return GoTypeName<typename T::value_type>();
  } else if constexpr (IsVector<T>::value) {
    return "[]" + GoTypeName<typename T::value_type>();
  } else if constexpr (IsStringMap<T>::value) {
    return "map[string]" + GoTypeName<typename T::mapped_type>();
  } else {
    return GoNamedType(QualifiedName<T>());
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
    for (const auto& [key, item] : v) {
      Json j;
      Encode(item, j);
      SetMember(out, key, std::move(j));
    }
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
      st.Mismatch(KindName(in), GoTypeName<T>());
      return;
  }
  st.Mismatch(NumberText(in), GoTypeName<T>());
}

template <class T>
void DecodeFloat(const Json& in, T& out, DecodeState& st) {
  if (!in.is_number()) {
    st.Mismatch(KindName(in), GoTypeName<T>());
    return;
  }
  double d = in.get<double>();
  constexpr double kMax = sizeof(T) == sizeof(float) ? FLT_MAX : DBL_MAX;
  if (!(std::fabs(d) <= kMax)) {
    st.Mismatch(NumberText(in), GoTypeName<T>());
    return;
  }
  out = static_cast<T>(d);
}

/// Whether record T has a field named `key` (exactly, or else without regard to letter case),
/// embedded records included.
template <class T>
bool HasField(std::string_view key, bool exact) {
  bool found = false;
  T::JSONFields().ForEach([&](const auto& field) {
    if (found) return;
    using M = std::remove_cvref_t<decltype(std::declval<T&>().*(field.member))>;
    if constexpr (EmbeddableRecord<M>::value) {
      if ((field.flags & kEmbedded) != 0) {
        if constexpr (IsOptional<M>::value) {
          found = HasField<typename M::value_type>(key, exact);
        } else {
          found = HasField<M>(key, exact);
        }
        return;
      }
    }
    found = exact ? field.name == key : text::EqualFoldASCII(field.name, key);
  });
  return found;
}

/// Calls `decode` on the first field of record T named `key` (exactly, or else without regard to letter
/// case), looking into embedded records in their place; an empty embedded optional is filled first. Gives
/// 0 when T has no such field, 1 when decoded, -1 when `decode` failed (an error that stops decoding).
template <class T, class DecodeMember>
int DecodeNamedField(std::string_view key, T& out, DecodeState& st, bool exact, const DecodeMember& decode) {
  int result = 0;
  T::JSONFields().ForEach([&](const auto& field) {
    if (result != 0) return;
    auto& member = out.*(field.member);
    using M = std::remove_cvref_t<decltype(member)>;
    if constexpr (EmbeddableRecord<M>::value) {
      if ((field.flags & kEmbedded) != 0) {
        if constexpr (IsOptional<M>::value) {
          if (!HasField<typename M::value_type>(key, exact)) return;
          if (!member) member.emplace();
          result = DecodeNamedField(key, *member, st, exact, decode);
        } else {
          result = DecodeNamedField(key, member, st, exact, decode);
        }
        return;
      }
    }
    if (exact ? field.name != key : !text::EqualFoldASCII(field.name, key)) return;
    st.fieldStack.push_back(field.name);
    result = decode(member) ? 1 : -1;
  });
  return result;
}

/// Decodes `value` into the field of record T named `key` (DecodeNamedField).
template <class T>
int DecodeField(std::string_view key, const Json& value, T& out, DecodeState& st, bool exact) {
  return DecodeNamedField(key, out, st, exact, [&](auto& member) { return Decode(value, member, st); });
}

template <class T>
bool DecodeRecord(const Json& in, T& out, DecodeState& st) {
  const std::string_view outerStruct = st.structName;
  const std::string_view name = ShortName(QualifiedName<T>());
  const std::size_t depth = st.fieldStack.size();
  for (auto it = in.begin(); it != in.end(); ++it) {
    st.structName = name;
    int result = DecodeField(it.key(), it.value(), out, st, true);
    if (result == 0) result = DecodeField(it.key(), it.value(), out, st, false);
    st.fieldStack.resize(depth);
    st.structName = outerStruct;
    if (result < 0) return false;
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
      st.Mismatch(KindName(in), GoTypeName<T>());
    } else {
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
      st.Mismatch(KindName(in), GoTypeName<T>());
    } else {
      for (auto it = in.begin(); it != in.end(); ++it) {
        typename T::mapped_type item{};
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
      st.Mismatch(KindName(in), GoTypeName<T>());
    }
  } else if constexpr (std::same_as<T, std::string>) {
    if (in.is_string()) {
      out = in.get_ref<const std::string&>();
    } else {
      st.Mismatch(KindName(in), GoTypeName<T>());
    }
  } else if constexpr (std::integral<T>) {
    DecodeInteger(in, out, st);
  } else if constexpr (std::floating_point<T>) {
    DecodeFloat(in, out, st);
  } else if constexpr (Record<T>) {
    if (!in.is_object()) {
      st.Mismatch(KindName(in), GoTypeName<T>());
      return true;
    }
    return DecodeRecord(in, out, st);
  } else {
    static_assert(kUnsupported<T>, "jsonrec: unsupported member type");
  }
  return true;
}

/// A read position in bytes that Scan read without error: the readers below check nothing.
struct Cursor {
  std::string_view in;
  std::size_t pos = 0;

  /// The next byte that is not a blank (the read position moves to it).
  unsigned char Peek() {
    while (in[pos] == ' ' || in[pos] == '\t' || in[pos] == '\n' || in[pos] == '\r') ++pos;
    return static_cast<unsigned char>(in[pos]);
  }
  /// Past the opening bracket; false (and past the closing one) when the list or object is empty.
  bool Open(unsigned char close) {
    ++pos;
    if (Peek() != close) return true;
    ++pos;
    return false;
  }
  /// Past the comma after an item (true) or the closing bracket (false).
  bool Next() {
    const bool more = Peek() == ',';
    ++pos;
    return more;
  }
};

/// A string literal, decoded as Parse does.
void ReadString(Cursor& c, std::string& out);
/// An object key and the colon after it.
void ReadKey(Cursor& c, std::string& out);
/// A number, true, false or null.
void ReadScalar(Cursor& c, Json& out);
/// Passes over one value, giving its text.
std::string_view SkipValue(Cursor& c);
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

/// DecodeField over the value at the cursor; nothing is read when T has no field named `key`.
template <class T>
int DecodeFieldAt(std::string_view key, Cursor& c, T& out, DecodeState& st, bool exact) {
  return DecodeNamedField(key, out, st, exact, [&](auto& member) { return DecodeAt(c, member, st); });
}

template <class T>
bool DecodeRecordAt(Cursor& c, T& out, DecodeState& st) {
  const std::string_view outerStruct = st.structName;
  const std::string_view name = ShortName(QualifiedName<T>());
  const std::size_t depth = st.fieldStack.size();
  if (!c.Open('}')) return true;
  // The key is read into the state's buffer; a nested record reuses it once the field is found.
  do {
    ReadKey(c, st.key);
    st.structName = name;
    int result = DecodeFieldAt(st.key, c, out, st, true);
    if (result == 0) result = DecodeFieldAt(st.key, c, out, st, false);
    if (result == 0) SkipValue(c);
    st.fieldStack.resize(depth);
    st.structName = outerStruct;
    if (result < 0) return false;
  } while (c.Next());
  return true;
}

/// Decode over the value at the cursor, which it passes.
template <class T>
bool DecodeAt(Cursor& c, T& out, DecodeState& st) {
  const unsigned char first = c.Peek();
  if constexpr (HasDecodeText<T>) {
    return st.Check(Codec<T>::DecodeText(SkipValue(c), out));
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
      st.Mismatch(KindOf(first), GoTypeName<T>());
    } else {
      // Items decode over the ones the list holds, as they do from a parsed value.
      std::size_t n = 0;
      if (c.Open(']')) {
        do {
          if (n == out.size()) out.emplace_back();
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
      st.Mismatch(KindOf(first), GoTypeName<T>());
    } else if (c.Open('}')) {
      std::string key;
      do {
        ReadKey(c, key);
        typename T::mapped_type item{};
        if (!DecodeAt(c, item, st)) return false;
        out.insert_or_assign(key, std::move(item));
      } while (c.Next());
    }
  } else if constexpr (std::same_as<T, bool>) {
    if (first == 't' || first == 'f') {
      c.pos += first == 't' ? 4 : 5;
      out = first == 't';
    } else {
      SkipValue(c);
      if (first != 'n') st.Mismatch(KindOf(first), GoTypeName<T>());
    }
  } else if constexpr (std::same_as<T, std::string>) {
    if (first == '"') {
      ReadString(c, out);
    } else {
      SkipValue(c);
      if (first != 'n') st.Mismatch(KindOf(first), GoTypeName<T>());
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
      if (first != 'n') st.Mismatch(KindOf(first), GoTypeName<T>());
    }
  } else if constexpr (Record<T>) {
    if (first == 'n') {
      SkipValue(c);
    } else if (first != '{') {
      SkipValue(c);
      st.Mismatch(KindOf(first), GoTypeName<T>());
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
