// Conversions of settings values: JSON forms and the typed getters' rules.
#include "plugin/config_values.hpp"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <string_view>

#include "common/text/strconv.hpp"
#include "common/text/strings.hpp"

namespace plugin {

// Converts settings between JSON and text::Value, and holds the rules by which a stored value is
// read as a requested type. valueFromJson and valueToJson walk nested lists and maps recursively.
// The typed conversions choose by the value's kind and return nullopt when the kind or the text
// does not fit, so a caller can tell a wrong type from a converted value. Strings go through
// parseInt and parseFloat, floats read as integers through truncate, and toStringMapString applies
// toString to each item.
text::Value valueFromJson(const jsonrec::Json& json) {
  switch (json.type()) {
    case jsonrec::Json::value_t::boolean:
      return json.get<bool>();
    // Integers share the float path, so those beyond 2^53 can lose precision: 9007199254740993 is
    // read as 9007199254740992.
    case jsonrec::Json::value_t::number_integer:
    case jsonrec::Json::value_t::number_unsigned:
    case jsonrec::Json::value_t::number_float:
      return json.get<double>();
    case jsonrec::Json::value_t::string:
      return json.get<std::string>();
    case jsonrec::Json::value_t::array: {
      text::List list;
      for (const auto& item : json) list.push_back(valueFromJson(item));
      return list;
    }
    case jsonrec::Json::value_t::object: {
      text::Map map;
      for (auto it = json.begin(); it != json.end(); ++it) map.insert_or_assign(it.key(), valueFromJson(it.value()));
      return map;
    }
    default:
      return text::Value();
  }
}

// The first error met in a nested item is passed straight up, so one NaN deep inside a map fails
// the whole conversion and no partial document is returned.
errs::Result<jsonrec::Json> valueToJson(const text::Value& value) {
  using Kind = text::Value::Kind;
  switch (value.kind()) {
    case Kind::Nil:
      return jsonrec::Json(nullptr);
    case Kind::Bool:
      return jsonrec::Json(value.AsBool());
    case Kind::Int:
      return jsonrec::Json(value.AsInt());
    case Kind::Uint:
      return jsonrec::Json(value.AsUint());
    case Kind::Float: {
      double f = value.AsFloat();
      // JSON has no notation for NaN or the infinities, so they must be refused before a Json
      // number is built from them.
      if (std::isnan(f)) return errs::Fail("json: unsupported value: NaN");
      if (std::isinf(f)) return errs::Fail(f > 0 ? "json: unsupported value: +Inf" : "json: unsupported value: -Inf");
      return jsonrec::Json(f);
    }
    case Kind::String:
      return jsonrec::Json(value.AsString());
    case Kind::List: {
      auto out = jsonrec::Json::array();
      for (const auto& item : value.AsList()) {
        auto json = valueToJson(item);
        if (!json) return json;
        out.push_back(std::move(*json));
      }
      return out;
    }
    case Kind::Map: {
      auto out = jsonrec::Json::object();
      for (const auto& [key, item] : value.AsMap()) {
        auto json = valueToJson(item);
        if (!json) return json;
        out[key] = std::move(*json);
      }
      return out;
    }
  }
  return jsonrec::Json(nullptr);
}

namespace {

// A signed 64-bit integer with an optional sign and a base prefix: 0x/0X hexadecimal, leading 0 octal.
std::optional<int64_t> parseInt(std::string_view s) {
  // The sign is taken off first so that the magnitude can be parsed as unsigned and checked
  // against a different limit for each sign: "-0x10" gives magnitude 16, then -16.
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  const text::ParsedUint parsed = text::ParseCUint(s);
  if (parsed.ec != std::errc()) return std::nullopt;
  const uint64_t magnitude = parsed.value;
  constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (negative) {
    // The negative range reaches one further than the positive, so a magnitude of
    // 9223372036854775808 is accepted here but refused below.
    if (magnitude > kMax + 1) return std::nullopt;
    // That magnitude does not fit int64_t, so the minimum is returned directly instead of being
    // cast and negated.
    return magnitude == kMax + 1 ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
  }
  if (magnitude > kMax) return std::nullopt;
  return static_cast<int64_t>(magnitude);
}

// Decimal digits with an optional fraction and exponent ("1", "1.", ".5", "1e3").
bool isDecimalFloat(std::string_view s) {
  size_t i = 0;
  size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  // Digits on both sides of the point are counted together: "1." and ".5" pass, a lone "." does
  // not.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t start = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    // An exponent needs at least one digit, so "1e" and "1e+" are refused.
    if (i == start) return false;
  }
  // Anything left over, such as the x in "1.5x", makes the text invalid.
  return i == s.size();
}

std::optional<double> parseFloat(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  double sign = negative ? -1.0 : 1.0;
  if (text::EqualFoldASCII(s, "inf") || text::EqualFoldASCII(s, "infinity")) return sign * std::numeric_limits<double>::infinity();
  if (text::EqualFoldASCII(s, "nan")) return std::numeric_limits<double>::quiet_NaN();
  // The syntax is checked before strtod because strtod also takes hexadecimal and leading spaces,
  // and stops quietly at the first character it cannot use. A second sign, as in "--1", fails here
  // too.
  if (!isDecimalFloat(s)) return std::nullopt;
  // strtod rounds an underflow toward zero (as wanted) and reports an overflow as an infinity.
  errno = 0;
  // The copy supplies the terminating null that strtod needs and a string_view does not promise.
  double f = std::strtod(std::string(s).c_str(), nullptr);
  // ERANGE can also mark an underflow, hence the second test: "1e400" is refused, "1e-400" becomes
  // 0.
  if (errno == ERANGE && std::isinf(f)) return std::nullopt;
  return sign * f;
}

// A float's integer part, clamped to the signed 64-bit range.
int64_t truncate(double f) {
  // NaN compares false with both limits and would reach the cast below, which is undefined for it.
  if (std::isnan(f)) return 0;
  // As a double this literal rounds up to 2^63, the first value that does not fit, so the
  // comparison must be >=.
  if (f >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (f <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(f);
}

}  // namespace

std::optional<std::string> toString(const text::Value& value) {
  using Kind = text::Value::Kind;
  switch (value.kind()) {
    case Kind::Bool:
      return value.AsBool() ? "true" : "false";
    case Kind::Int:
      return std::to_string(value.AsInt());
    case Kind::Uint:
      return std::to_string(value.AsUint());
    case Kind::Float:
      return text::FormatFloat(value.AsFloat(), 'f', -1);
    case Kind::String:
      return value.AsString();
    default:
      return std::nullopt;
  }
}

// Numbers are not accepted, and the spellings are exact: the string "1" is true, but a numeric 1
// or the string "tRUE" gives nullopt.
std::optional<bool> toBool(const text::Value& value) {
  if (value.kind() == text::Value::Kind::Bool) return value.AsBool();
  if (value.kind() != text::Value::Kind::String) return std::nullopt;
  const std::string& s = value.AsString();
  if (s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True") return true;
  if (s == "0" || s == "f" || s == "F" || s == "FALSE" || s == "false" || s == "False") return false;
  return std::nullopt;
}

// Numbers out of range are clamped, text out of range is refused: an unsigned 9223372036854775808
// gives the int64_t maximum, the same digits in a string give nullopt.
std::optional<int64_t> toInt(const text::Value& value) {
  using Kind = text::Value::Kind;
  switch (value.kind()) {
    case Kind::Int:
      return value.AsInt();
    case Kind::Uint:
      return value.AsUint() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                 ? std::numeric_limits<int64_t>::max()
                 : static_cast<int64_t>(value.AsUint());
    case Kind::Float:
      return truncate(value.AsFloat());
    case Kind::String:
      return parseInt(value.AsString());
    default:
      return std::nullopt;
  }
}

std::optional<double> toFloat(const text::Value& value) {
  using Kind = text::Value::Kind;
  switch (value.kind()) {
    case Kind::Int:
      return static_cast<double>(value.AsInt());
    case Kind::Uint:
      return static_cast<double>(value.AsUint());
    case Kind::Float:
      return value.AsFloat();
    case Kind::String:
      return parseFloat(value.AsString());
    default:
      return std::nullopt;
  }
}

std::optional<text::Map> toStringMap(const text::Value& value) {
  if (value.kind() != text::Value::Kind::Map) return std::nullopt;
  return value.AsMap();
}

std::optional<std::map<std::string, std::string>> toStringMapString(const text::Value& value) {
  if (value.kind() != text::Value::Kind::Map) return std::nullopt;
  std::map<std::string, std::string> out;
  for (const auto& [key, item] : value.AsMap()) {
    auto converted = toString(item);
    // One nil, list or map among the items rejects the whole map, so the caller never gets a
    // partial one.
    if (!converted) return std::nullopt;
    out.emplace(key, std::move(*converted));
  }
  return out;
}

}  // namespace plugin
