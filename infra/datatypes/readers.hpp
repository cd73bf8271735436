// Inside the readers of the datatypes library: the token list that a JSON document or an XML-RPC
// response is read into, and that Source, Items and Entries read in place. Not for use outside
// infra/datatypes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "infra/datatypes/source.hpp"

namespace datatypes::detail {

/// The deepest nesting of arrays and structs a document may have, JSON and XML-RPC alike (a value
/// inside 1000 arrays is read, one inside 1001 is refused). Reading, converting and writing a
/// value recurse once per level; the limit keeps that within the stack.
inline constexpr std::size_t kMaxDepth = 1000;

/// One value of a document, followed in the list by its items (a struct's as name, value).
/// Strings point into the document's text; times and bytes keep their XML-RPC text, checked.
struct Token {
  Value::Kind kind = Value::Kind::Null;
  std::uint32_t size = 0;  // string, time, bytes: text bytes; array: items; struct: entries
  std::uint32_t span = 1;  // tokens of the value, its items included
  union {
    bool b;
    std::int64_t i;
    std::uint64_t u;
    double d;
    const char* s;
  };
};

inline std::string_view tokenText(const Token* t) { return {t->s, t->size}; }

/// The value of a checked XML-RPC dateTime.iso8601 or base64 text.
Time xmlTime(std::string_view text);
Bytes xmlBytes(std::string_view text);

}  // namespace datatypes::detail
