// Wire values to and from JSON text, over the JSON records library.
#include "infra/datatypes/json.hpp"

#include <algorithm>
#include <vector>

#include "common/encoding/encoding.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/first_value.hpp"
#include "common/text/strings.hpp"
#include "infra/datatypes/readers.hpp"

namespace datatypes {

namespace {

jsonrec::Json toJson(const Value& v, bool mask) {
  if (mask && v.Secret()) return std::string(kMasked);
  switch (v.kind()) {
    case Value::Kind::Null:
      return nullptr;
    case Value::Kind::Bool:
      return v.AsBool();
    case Value::Kind::Int:
      return v.AsInt();
    case Value::Kind::Uint:
      return v.AsUint();
    case Value::Kind::Double:
      return v.AsDouble();
    case Value::Kind::String:
      return v.AsString();
    case Value::Kind::Time:
      return v.AsTime().String();
    case Value::Kind::Bytes: {
      const Bytes& b = v.AsBytes();
      return encoding::Base64StdEncode(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    }
    case Value::Kind::Array: {
      jsonrec::Json out = jsonrec::Json::array();
      for (const Value& item : v.AsArray()) out.push_back(toJson(item, mask));
      return out;
    }
    case Value::Kind::Struct: {
      jsonrec::Json out = jsonrec::Json::object();
      for (const auto& [name, item] : v.AsStruct()) out[name] = toJson(item, mask);
      return out;
    }
  }
  return nullptr;
}

Value fromJson(const jsonrec::Json& j) {
  switch (j.type()) {
    case jsonrec::Json::value_t::boolean:
      return Value(j.get<bool>());
    case jsonrec::Json::value_t::number_integer:
      return Value(j.get<std::int64_t>());
    case jsonrec::Json::value_t::number_unsigned:
      return Value(j.get<std::uint64_t>());
    case jsonrec::Json::value_t::number_float:
      return Value(j.get<double>());
    case jsonrec::Json::value_t::string:
      return Value(j.get<std::string>());
    case jsonrec::Json::value_t::array: {
      Array items;
      items.reserve(j.size());
      for (const auto& item : j) items.push_back(fromJson(item));
      return Value(std::move(items));
    }
    case jsonrec::Json::value_t::object: {
      Members members;
      for (auto it = j.begin(); it != j.end(); ++it) members.insert_or_assign(it.key(), fromJson(it.value()));
      return Value::Table(std::move(members));
    }
    default:
      return Value();
  }
}

}  // namespace

std::string EncodeJSON(const Value& value, bool maskSecrets) { return jsonrec::DumpSorted(toJson(value, maskSecrets)); }

bool IsSecretMemberName(std::span<const std::string_view> names, std::string_view name) {
  return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return text::EqualFoldASCII(n, name); });
}

namespace {

// The end of the value that starts at `pos`: a string, object or array to its close (strings inside honoured), any
// other value to the next ",", "}", "]" or line break; whatever does not close ends with the text. A null, and a
// value that is not there, end where they start: nothing to mask.
std::size_t valueEnd(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return pos;
  if (s[pos] == '"' || s[pos] == '{' || s[pos] == '[') return pos + jsonrec::FirstValueLength(s.substr(pos));
  std::size_t end = s.find_first_of(",}]\r\n", pos);
  if (end == std::string_view::npos) end = s.size();
  const std::string_view bare = s.substr(pos, end - pos);
  return bare.substr(0, bare.find_last_not_of(" \t") + 1) == "null" ? pos : end;
}

// Whether the quoted member name is a secret one as a reader sees it: its escapes resolved ("pass\u0077ord" is
// "password"), as written when they do not resolve.
bool namesSecret(std::span<const std::string_view> names, std::string_view quoted) {
  const std::string_view written = quoted.substr(1, quoted.size() - 2);
  if (written.find('\\') == std::string_view::npos) return IsSecretMemberName(names, written);
  auto decoded = jsonrec::Parse(quoted);
  if (!decoded || !decoded->is_string()) return IsSecretMemberName(names, written);
  return IsSecretMemberName(names, decoded->get_ref<const std::string&>());
}

}  // namespace

std::string MaskJSONMembers(std::string_view text, std::span<const std::string_view> names) {
  if (names.empty()) return std::string(text);
  // One pass over the text as it came, which need not be one clean document: every string followed by a colon
  // is a member name, and every closing quote is also tried as an opening one, so that a text cut off, after a
  // BOM or with trailing text keeps no secret either.
  std::string out;
  std::size_t copied = 0;
  std::size_t open = text.find('"');
  while (open != std::string_view::npos) {
    const std::size_t close = jsonrec::ClosingQuote(text, open);
    if (close == std::string_view::npos) break;
    const std::size_t colon = jsonrec::SkipBlanks(text, close + 1);
    if (colon < text.size() && text[colon] == ':' &&
        namesSecret(names, text.substr(open, close + 1 - open))) {
      const std::size_t start = jsonrec::SkipBlanks(text, colon + 1);
      const std::size_t end = valueEnd(text, start);
      if (end > start) {
        out.append(text.substr(copied, start - copied));
        out += '"';
        out += kMasked;
        out += '"';
        copied = end;
        open = text.find('"', end);
        continue;
      }
    }
    open = close;
  }
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

errs::Result<Value> DecodeJSON(std::string_view text) {
  auto parsed = jsonrec::Parse(text, detail::kMaxDepth);
  if (!parsed) return std::unexpected(parsed.error());
  return fromJson(*parsed);
}

}  // namespace datatypes
