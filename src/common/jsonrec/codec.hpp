// Encoding and decoding of JSON records and values. Include only in .cpp files.
//
// Supported member types: std::string, bool, every integer type, float, double, nested records,
// std::vector<T> (written as an array, [] when empty), std::optional<T> (nullopt is null, and is
// left out with kOmitEmpty; std::optional<std::vector<T>> keeps null and [] apart), jsonrec::List<T>
// (null until set, else an array), std::map<std::string, T> (keys in byte order), jsonrec::Json (any
// value, kept as it is), and any type with a jsonrec::Codec<T> specialisation.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/jsonrec/errors.hpp"
#include "common/jsonrec/fields.hpp"
#include "common/jsonrec/list.hpp"
#include "common/paging/held_items.hpp"

namespace jsonrec {

using Json = nlohmann::ordered_json;

/// Specialise for a leaf type with its own JSON form.
///   static void Encode(const T& value, Json& out);
///   static errs::Result<> Decode(const Json& in, T& value);   // in is never null
///   static bool IsEmpty(const T& value);                        // for kOmitEmpty
///   static errs::Result<> DecodeNull(T& value);                 // optional: for a JSON null, which
///                                                               // otherwise leaves the value as it is
///   static errs::Result<> DecodeText(std::string_view text, T& value);  // optional: decoding from
///                                                               // bytes, the value's text (null too), which
///                                                               // outlives the call only as long as the bytes
/// An error from Decode stops the whole decoding and is the result.
template <class T>
struct Codec;

/// The deepest nesting of arrays and objects Parse takes unless told otherwise, the limit the documents
/// it reads are written under. Nothing here walks a value recursively per level (Copy, Dump, the JSON
/// library's destructor), so the stack does not bound it; callers that do recurse pass a lower limit.
inline constexpr std::size_t kMaxParseDepth = 10000;

/// Parses bytes as one JSON value. Errors are SyntaxError ("unexpected end of JSON
/// input", "invalid character 'x' looking for beginning of value"); nesting deeper than `maxDepth`
/// fails with the DepthError "invalid character '[' exceeded max depth". Invalid UTF-8 in strings becomes U+FFFD;
/// integers stay exact (unsigned when not negative).
errs::Result<Json> Parse(std::string_view bytes, std::size_t maxDepth = kMaxParseDepth);

/// The reading of a free-form value (any JSON value a record holds as such: parameters, credentials):
/// as Parse, with every number a 64-bit float read from its own text, integers included, so that
/// 123456789012345678 holds 123456789012345680 and -0 keeps its sign; Dump writes such a float in
/// its shortest form (123456789012345680, -0, 1e+21).
errs::Result<Json> ParseFreeForm(std::string_view bytes, std::size_t maxDepth = kMaxParseDepth);

/// The value of the JSON value `text` (its bytes, quotes included) when it is a string of printable ASCII
/// without escapes, which is its text between the quotes; nothing for any other value.
std::optional<std::string_view> PlainString(std::string_view text);

/// What Scan finds in bytes it reads as one JSON value.
struct Scanned {
  struct Member {
    std::string Key;
    std::string_view Value;  // the member's value as it stands in the bytes
  };
  bool Object = false;         // the value is an object
  bool DuplicateKeys = false;  // some object holds a key twice (or two keys of one hash)
  std::vector<Member> Members;  // the top-level object's members in order
};

/// Checks bytes as Parse does (the same errors) without building the value.
errs::Result<Scanned> Scan(std::string_view bytes, std::size_t maxDepth = kMaxParseDepth);

namespace detail {
struct Cursor;
}  // namespace detail

/// What ReadChecked finds.
struct CheckedRead {
  bool Object = false;         // the value is an object
  bool DuplicateKeys = false;  // some object holds a key twice (or two keys of one hash)
  bool Stopped = false;        // a member's reader stopped before the member's end
};

/// Reads bytes as one JSON value in one pass, checking them as Scan does (the same errors, the first in the
/// bytes): each member of a top-level object goes to `member`, its key and the cursor at its value, which it
/// reads with the cursor's readers (detail::DecodeAt, detail::SkipValue; they check as they go) and passes.
/// A reader that answers false stops the reading, and the bytes are then checked apart (Scan).
errs::Result<CheckedRead> ReadChecked(std::string_view bytes,
                                      const std::function<bool(std::string_view key, detail::Cursor&)>& member);

/// Writes a value: indent < 0 compact, else that many blanks per level; no trailing newline;
/// "<", ">", "&", U+2028 and U+2029 inside strings as \u003c, \u003e, \u0026, \u2028, \u2029.
/// Object members in stored order (a Json built by ToJson keeps declared order). Floats in their
/// shortest form, exponent form below 1e-6 and from 1e21 (0.1, 1e-7, 1e+21); NaN and infinities, which JSON cannot hold, as null.
std::string Dump(const Json& value, int indent = -1);
/// As Dump, with the keys of every object in ascending byte order.
std::string DumpSorted(const Json& value, int indent = -1);
/// DumpSorted(Parse(bytes), indent) for bytes that Scan read without error, written from the text.
std::string DumpSortedText(std::string_view bytes, int indent = -1);
/// As Dump, indenting each level by `unit` (a tab, say).
std::string DumpIndented(const Json& value, std::string_view unit);
/// Appends Dump(value, indent) to `out` as written `depth` levels deep: each line break is followed by `depth`
/// indentations more.
void AppendDump(std::string& out, const Json& value, int indent, std::size_t depth);

/// A deep copy that does not recurse per level (the JSON library's copy does, and deep values would
/// exhaust the stack). Use it instead of copying a Json that came from outside.
Json Copy(const Json& value);

/// Sets `key` of an object (made one when it is not) without copying its other members: the
/// library's own insertion copies every member, deeply, whenever the object grows.
void SetMember(Json& object, std::string_view key, Json value);

template <class T>
Json ToJson(const T& value);

/// Decodes into `out`: fields whose value has the wrong type keep their value, the others
/// are still decoded, and the first such error is returned.
template <class T>
errs::Result<> FromJson(const Json& in, T& out);

/// The first number in `value` that JSON cannot hold ("NaN", "+Inf" or "-Inf"), which Dump writes as null.
std::optional<std::string_view> UnsupportedNumber(const Json& value);

/// Appends AppendDump(ToJson(value), indent, depth)'s text, written straight from the value without its tree.
/// Gives UnsupportedNumber of that tree.
template <class T>
std::optional<std::string_view> AppendMarshal(std::string& out, const T& value, int indent, std::size_t depth = 0);
/// As AppendMarshal, indenting each level by `unit` (nullopt: compact), as DumpIndented does.
template <class T>
std::optional<std::string_view> AppendMarshalIndented(std::string& out, const T& value,
                                                      std::optional<std::string_view> unit, std::size_t depth = 0);
/// As AppendMarshal at depth 0, handing `out` to `flush` between list items whenever it holds 64 KiB or more.
template <class T>
std::optional<std::string_view> WriteMarshal(std::string& out, const T& value, int indent,
                                             void (*flush)(void* context, std::string& out), void* context);

/// Dump(ToJson(value), indent).
template <class T>
std::string Marshal(const T& value, int indent = -1) {
  std::string out;
  AppendMarshal(out, value, indent);
  return out;
}

/// The texts of the items of a list that Scan read without error (part of such bytes), in order.
std::vector<std::string_view> ItemTexts(std::string_view list);

/// Decodes bytes that Scan read without error, straight from the text: as FromJson of their parsed value
/// where no object holds a key twice.
template <class T>
errs::Result<> FromScanned(std::string_view bytes, T& out);

/// Parse, then FromJson. A syntax error leaves `out` untouched. The bytes are decoded without building
/// the parsed value unless an object holds a key twice (the parsed value keeps the last one in place of the first).
template <class T>
errs::Result<> Unmarshal(std::string_view bytes, T& out) {
  auto scanned = Scan(bytes);
  if (!scanned) return std::unexpected(scanned.error());
  if (!scanned->DuplicateKeys) return FromScanned(bytes, out);
  auto parsed = Parse(bytes);
  if (!parsed) return std::unexpected(parsed.error());
  return FromJson(*parsed, out);
}

}  // namespace jsonrec

namespace paging {
/// A tree owns the block of each object, array, text and binary node, their storage (an object's members
/// with their keys' own blocks, an array's items) and the texts' own blocks; a number, boolean or null is
/// kept inside its node.
template <>
struct HeapOf<jsonrec::Json> {
  static std::uint64_t Bytes(const jsonrec::Json& tree);
};
}  // namespace paging

#include "common/jsonrec/codec_impl.hpp"

namespace jsonrec {

/// null when never set and empty, else an array. Decoding an array replaces the items; anything else but
/// null leaves the list as it was.
template <class T>
struct Codec<List<T>> {
  static void Encode(const List<T>& value, Json& out) {
    if (value.IsNull()) {
      out = nullptr;
      return;
    }
    out = ToJson(static_cast<const std::vector<T>&>(value));
  }
  static errs::Result<> Decode(const Json& in, List<T>& value) {
    std::vector<T> items;
    auto result = FromJson(in, items);
    if (in.is_array()) value = List<T>(std::move(items));
    return result;
  }
  using Items = std::vector<T>;
  /// An array read straight from text, into a new list as Decode does.
  template <class DecodeItems>
  static errs::Result<> DecodeArray(List<T>& value, DecodeItems&& decode) {
    std::vector<T> items;
    auto result = decode(items);
    value = List<T>(std::move(items));
    return result;
  }
  static errs::Result<> DecodeNull(List<T>& value) {
    value.SetNull();
    return {};
  }
  static bool IsEmpty(const List<T>& value) { return value.empty(); }
  template <class Write>
  static void WriteAs(const List<T>& value, Write&& write) {
    if (value.IsNull()) {
      write(nullptr);
    } else {
      write(static_cast<const std::vector<T>&>(value));
    }
  }
};

}  // namespace jsonrec
