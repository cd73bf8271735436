// JSON forms of RawMessage, Number, Time and text::Value.
#include "common/jsonrec/extra_codecs.hpp"

#include "common/text/strings.hpp"

namespace jsonrec {
namespace {

// Converts four value types to and from Json through Codec specialisations, each keeping no state
// between calls. Encode returns nothing, so unusable RawMessage or Number text falls back to null
// or 0, while Decode and DecodeText report failure in their Result. DecodeText takes raw text and
// parses it itself. Free-form values go through toValue, which recurses into list items and map
// members and turns integers into doubles, so 9007199254740993 becomes 9007199254740992.
text::Value toValue(const Json& in) {
  switch (in.type()) {
    case Json::value_t::boolean:
      return text::Value(in.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return text::Value(in.get<double>());
    case Json::value_t::string:
      return text::Value(in.get_ref<const std::string&>());
    case Json::value_t::array: {
      text::List list;
      list.reserve(in.size());
      for (const auto& item : in) list.push_back(toValue(item));
      return text::Value(std::move(list));
    }
    case Json::value_t::object: {
      text::Map map;
      for (auto it = in.begin(); it != in.end(); ++it) map.insert_or_assign(it.key(), toValue(it.value()));
      return text::Value(std::move(map));
    }
    default:
      return text::Value();
  }
}

// The JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool validNumber(std::string_view s) {
  // The index moves past each part of the grammar in turn, and digit checks the bounds, so a text
  // that ends early fails instead of being read past its end.
  std::size_t i = 0;
  auto digit = [&](std::size_t at) { return at < s.size() && s[at] >= '0' && s[at] <= '9'; };
  if (i < s.size() && s[i] == '-') ++i;
  if (!digit(i)) return false;
  // A leading zero stands alone: for "012" the index stops at 1 and the final length check fails.
  if (s[i] == '0') {
    ++i;
  } else {
    while (digit(i)) ++i;
  }
  if (i < s.size() && s[i] == '.') {
    // Steps over the point first, so "1." fails for want of a digit.
    if (!digit(++i)) return false;
    while (digit(i)) ++i;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  // Leftover bytes make the text invalid: "1.5x" stops at 3 of 4.
  return i == s.size();
}

// A text in double quotes, with quotes and backslashes escaped.
}  // namespace

void Codec<RawMessage>::Encode(const RawMessage& value, Json& out) {
  out = nullptr;
  if (value.empty()) return;
  if (auto parsed = Parse(value.Bytes)) out = std::move(*parsed);
}

errs::Result<> Codec<RawMessage>::Decode(const Json& in, RawMessage& value) {
  value.Bytes = Dump(in);
  return {};
}

errs::Result<> Codec<RawMessage>::DecodeNull(RawMessage& value) {
  value.Bytes = "null";
  return {};
}

void Codec<Number>::Encode(const Number& value, Json& out) {
  // Text that parses to something other than a number, such as "true", is written as 0, just like
  // text that does not parse.
  auto parsed = Parse(value.Text.empty() ? std::string_view("0") : std::string_view(value.Text));
  out = parsed && parsed->is_number() ? std::move(*parsed) : Json(0);
}

errs::Result<> Codec<Number>::Decode(const Json& in, Number& value) {
  if (in.is_string()) {
    const auto& text = in.get_ref<const std::string&>();
    // A quoted number is accepted and kept as spelled, so "1.50" keeps its final zero.
    if (!validNumber(text)) {
      return errs::Fail("json: invalid number literal, trying to unmarshal " + text::QuoteSimple("\"" + text + "\"") +
                        " into Number");
    }
    value.Text = text;
    return {};
  }
  if (!in.is_number()) return errs::Fail(errs::Make<UnmarshalTypeError>(detail::KindName(in), "json.Number"));
  value.Text = Dump(in);
  // Keeps a float recognisable as one: if Dump gives "1", the text becomes "1.0", which Encode
  // parses back to a float and not an integer.
  if (in.is_number_float() && value.Text.find_first_of(".eE") == std::string::npos) value.Text += ".0";
  return {};
}

void Codec<Time>::Encode(const Time& value, Json& out) { out = value.String(); }

errs::Result<> Codec<Time>::Decode(const Json& in, Time& value) {
  if (!in.is_string()) return errs::Fail("Time.UnmarshalJSON: input is not a JSON string");
  auto parsed = ParseTime(in.get_ref<const std::string&>());
  if (!parsed) return std::unexpected(parsed.error());
  // Assigned only after parsing succeeds, so a failure leaves the old time in place.
  value = *parsed;
  return {};
}

errs::Result<> Codec<Time>::DecodeText(std::string_view text, Time& value) {
  // A string without escapes or non-ASCII bytes is read directly, with no Json built; other text
  // takes the full parse below.
  const auto plain = PlainString(text);
  if (!plain) {
    auto parsed = Parse(text);
    if (!parsed) return std::unexpected(parsed.error());
    return parsed->is_null() ? errs::Result<>{} : Decode(*parsed, value);
  }
  auto time = ParseTime(*plain);
  if (!time) return std::unexpected(time.error());
  value = *time;
  return {};
}

void Codec<text::Value>::Encode(const text::Value& value, Json& out) {
  switch (value.kind()) {
    case text::Value::Kind::Nil:
      out = nullptr;
      break;
    case text::Value::Kind::Bool:
      out = value.AsBool();
      break;
    case text::Value::Kind::Int:
      out = value.AsInt();
      break;
    case text::Value::Kind::Uint:
      out = value.AsUint();
      break;
    case text::Value::Kind::Float:
      out = value.AsFloat();
      break;
    case text::Value::Kind::String:
      out = value.AsString();
      break;
    case text::Value::Kind::List:
      // Set before the loop so that an empty list is written as [] and not null; the map case does
      // the same for {}.
      out = Json::array();
      for (const auto& item : value.AsList()) {
        Json j;
        Encode(item, j);
        out.push_back(std::move(j));
      }
      break;
    case text::Value::Kind::Map:
      out = Json::object();
      // Indexing creates the member, and the recursive call fills it in place.
      for (const auto& [key, item] : value.AsMap()) Encode(item, out[key]);
      break;
  }
}

errs::Result<> Codec<text::Value>::Decode(const Json& in, text::Value& value) {
  value = toValue(in);
  return {};
}

errs::Result<> Codec<text::Value>::DecodeText(std::string_view text, text::Value& value) {
  auto parsed = ParseFreeForm(text);
  if (!parsed) return std::unexpected(parsed.error());
  // Replaces the old value only once the whole text has parsed.
  value = toValue(*parsed);
  return {};
}

errs::Result<> Codec<text::Value>::DecodeNull(text::Value& value) {
  // Null overwrites what was there, unlike Time, whose DecodeText leaves the value alone.
  value = text::Value();
  return {};
}

}  // namespace jsonrec
