// The JSON form of wire values: compact, members in ascending name order, "<", ">" and "&" escaped.
#pragma once

#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "infra/datatypes/value.hpp"

namespace datatypes {

/// The text that stands in the debug log for a masked value.
inline constexpr std::string_view kMasked = "********";

/// The JSON text of the value. Times are RFC 3339 strings, bytes base64 strings. With
/// maskSecrets, values marked secret are written as the string kMasked.
std::string EncodeJSON(const Value& value, bool maskSecrets = false);

/// Reads one JSON document: objects become tables, non-negative integers Uint, negative ones Int,
/// other numbers Double. Errors read like Go's ("unexpected end of JSON input").
errs::Result<Value> DecodeJSON(std::string_view text);

}  // namespace datatypes
