// The JSON form of wire values: compact, members in ascending name order, "<", ">" and "&" escaped.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "infra/datatypes/source.hpp"
#include "infra/datatypes/value.hpp"

namespace datatypes {

/// The text that stands in the debug log for a masked value.
inline constexpr std::string_view kMasked = "********";

/// The JSON text of the value. Times are RFC 3339 strings, bytes base64 strings. With
/// maskSecrets, values marked secret are written as the string kMasked.
std::string EncodeJSON(const Value& value, bool maskSecrets = false);

/// Whether a member name is one of `names`, compared without regard to ASCII case.
bool IsSecretMemberName(std::span<const std::string_view> names, std::string_view name);

/// The JSON text with the value of every object member named in `names` (at any depth, in any letter
/// case, its escapes resolved; a null aside) replaced by the string kMasked, for the debug log of a
/// reply; the rest as it came. A text that is not one clean document (cut off, after a BOM, with text
/// after it) is masked alike, a value that does not end to the text's end.
std::string MaskJSONMembers(std::string_view text, std::span<const std::string_view> names);

/// Reads one JSON document: objects become tables, non-negative integers Uint, negative ones Int,
/// other numbers Double. Errors read "unexpected end of JSON input", "invalid character ..."; arrays and objects
/// nested deeper than 1000 levels are refused ("invalid character '[' exceeded max depth").
errs::Result<Value> DecodeJSON(std::string_view text);

/// A JSON document read for decoding in place: what DecodeJSON reads, without the Values. It may
/// refer to the text it was read from, which must outlive it.
class JsonDocument {
 public:
  JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;
  ~JsonDocument();

  /// The document's value; valid while the document lives.
  Source Root() const;

 private:
  friend errs::Result<JsonDocument> ReadJSON(std::string_view text);
  struct Data;
  std::unique_ptr<Data> data_;
};

/// Reads one JSON document as DecodeJSON does (same values, same errors).
errs::Result<JsonDocument> ReadJSON(std::string_view text);

/// Reads a JSON array as ReadJSON does (same values, same error texts), handing its items to `each` in order, each
/// valid only during the call: only one item is held read at a time. On an error the items before the fault
/// may have been handed over. A document that is no array hands nothing over.
errs::Result<> ReadJSONItems(std::string_view text, const std::function<void(const Source&)>& each);

/// ReadJSONItems over a text that arrives in pieces: each item is handed over as soon as its text is complete,
/// and only the text of the item not yet complete is kept between pieces (a text the item-by-item reading
/// does not take is kept from the fault on, and read whole at the end). The same items and error texts as
/// ReadJSONItems of the pieces joined.
class JsonItemStream {
 public:
  explicit JsonItemStream(std::function<void(const Source&)> each);
  JsonItemStream(const JsonItemStream&) = delete;
  JsonItemStream& operator=(const JsonItemStream&) = delete;
  ~JsonItemStream();

  /// The next piece of the text.
  void Feed(std::string_view piece);
  /// The end of the text: the last item, or the error. Call once.
  errs::Result<> Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace datatypes
