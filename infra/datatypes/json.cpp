// Wire values to and from JSON text, over the JSON records library.
#include "infra/datatypes/json.hpp"

#include <algorithm>
#include <vector>

#include "common/encoding/encoding.hpp"
#include "common/jsonrec/codec.hpp"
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

namespace {
// Walks the document with a list of values still to visit rather than by recursion, so that any
// depth the parser takes is masked.
bool maskMembers(jsonrec::Json& root, std::span<const std::string_view> names) {
  bool masked = false;
  std::vector<jsonrec::Json*> pending{&root};
  while (!pending.empty()) {
    jsonrec::Json& j = *pending.back();
    pending.pop_back();
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(names.begin(), names.end(), it.key()) != names.end() && !it.value().is_null()) {
          it.value() = std::string(kMasked);
          masked = true;
        } else {
          pending.push_back(&it.value());
        }
      }
    } else if (j.is_array()) {
      for (auto& item : j) pending.push_back(&item);
    }
  }
  return masked;
}
}  // namespace

std::string MaskJSONMembers(std::string_view text, std::span<const std::string_view> names) {
  if (names.empty()) return std::string(text);
  auto parsed = jsonrec::Parse(text);
  if (!parsed || !maskMembers(*parsed, names)) return std::string(text);
  return jsonrec::Dump(*parsed);
}

errs::Result<Value> DecodeJSON(std::string_view text) {
  auto parsed = jsonrec::Parse(text, detail::kMaxDepth);
  if (!parsed) return std::unexpected(parsed.error());
  return fromJson(*parsed);
}

}  // namespace datatypes
