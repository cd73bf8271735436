// XML-RPC method calls and responses over pugixml.
#include "infra/datatypes/xmlrpc.hpp"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <sstream>

#include "common/encoding/encoding.hpp"
#include "infra/datatypes/json.hpp"

namespace datatypes {

namespace {

std::string shortestDouble(double d) {
  char buf[512];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  if (ec != std::errc()) return std::to_string(d);
  return std::string(buf, end);
}

std::string iso8601(const Time& t) {
  Time utc = t;
  utc.Offset = 0;
  std::string rfc = utc.String();  // 2018-03-07T09:05:03Z
  return rfc.substr(0, 4) + rfc.substr(5, 2) + rfc.substr(8, 2) + "T" + rfc.substr(11, 8);
}

bool emptyForRecord(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      return true;
    case Value::Kind::Array:
      return v.AsArray().empty();
    case Value::Kind::Struct:
      return v.IsRecord() && v.AsStruct().empty();
    default:
      return false;
  }
}

void typed(pugi::xml_node value, const char* type, const std::string& text) {
  value.append_child(type).append_child(pugi::node_pcdata).set_value(text.c_str());
}

void writeValue(pugi::xml_node value, const Value& v, bool mask) {
  if (mask && v.Secret()) {
    typed(value, "string", std::string(kMasked));
    return;
  }
  constexpr auto kInt32Max = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max());
  constexpr auto kInt32Min = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min());
  switch (v.kind()) {
    case Value::Kind::Null:
      return;
    case Value::Kind::Bool:
      typed(value, "boolean", v.AsBool() ? "1" : "0");
      return;
    case Value::Kind::Int:
      typed(value, v.AsInt() >= kInt32Min && v.AsInt() <= kInt32Max ? "int" : "i8", std::to_string(v.AsInt()));
      return;
    case Value::Kind::Uint: {
      const std::uint64_t u = v.AsUint();
      const char* type = u <= static_cast<std::uint64_t>(kInt32Max)                                  ? "i4"
                         : u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? "i8"
                                                                                                     : "string";
      typed(value, type, std::to_string(u));
      return;
    }
    case Value::Kind::Double:
      typed(value, "double", shortestDouble(v.AsDouble()));
      return;
    case Value::Kind::String:
      typed(value, "string", v.AsString());
      return;
    case Value::Kind::Time:
      typed(value, "dateTime.iso8601", iso8601(v.AsTime()));
      return;
    case Value::Kind::Bytes: {
      const Bytes& b = v.AsBytes();
      typed(value, "base64",
            encoding::Base64StdEncode(std::string_view(reinterpret_cast<const char*>(b.data()), b.size())));
      return;
    }
    case Value::Kind::Array: {
      pugi::xml_node data = value.append_child("array").append_child("data");
      for (const Value& item : v.AsArray()) writeValue(data.append_child("value"), item, mask);
      return;
    }
    case Value::Kind::Struct: {
      pugi::xml_node st = value.append_child("struct");
      for (const auto& [name, item] : v.AsStruct()) {
        if (v.IsRecord() && emptyForRecord(item)) continue;
        pugi::xml_node member = st.append_child("member");
        member.append_child("name").append_child(pugi::node_pcdata).set_value(name.c_str());
        writeValue(member.append_child("value"), item, mask);
      }
      return;
    }
  }
}

errs::Error invalid(std::string_view what) { return errs::New("xmlrpc: " + std::string(what)); }

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

/// 20180307T09:05:03, 2018-03-07T09:05:03, optionally followed by "Z" or an offset.
errs::Result<Time> readDateTime(std::string_view text) {
  std::string t(text);
  if (t.size() >= 17 && t[8] == 'T' && allDigits(t.substr(0, 8))) {
    t = t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2) + t.substr(8);
  }
  if (t.size() == 19) t += "Z";
  auto parsed = Time::Parse(t);
  if (!parsed) return std::unexpected(invalid("invalid dateTime.iso8601 value \"" + std::string(text) + "\""));
  return parsed;
}

std::string trimmed(const char* text) {
  std::string_view s = text;
  while (!s.empty() && std::strchr(" \t\r\n", s.front()) != nullptr) s.remove_prefix(1);
  while (!s.empty() && std::strchr(" \t\r\n", s.back()) != nullptr) s.remove_suffix(1);
  return std::string(s);
}

errs::Result<Value> readValue(pugi::xml_node value) {
  pugi::xml_node typedNode = value.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
  if (!typedNode) return Value(std::string(value.text().get()));
  const std::string_view type = typedNode.name();
  const char* text = typedNode.text().get();
  if (type == "string") return Value(std::string(text));
  if (type == "int" || type == "i4" || type == "i8" || type == "ex:i8") {
    const std::string digits = trimmed(text);
    std::int64_t i = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
      return std::unexpected(invalid("invalid integer value \"" + digits + "\""));
    }
    return Value(i);
  }
  if (type == "boolean") {
    const std::string b = trimmed(text);
    if (b == "1" || b == "true") return Value(true);
    if (b == "0" || b == "false") return Value(false);
    return std::unexpected(invalid("invalid boolean value \"" + b + "\""));
  }
  if (type == "double") {
    const std::string digits = trimmed(text);
    double d = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
      return std::unexpected(invalid("invalid double value \"" + digits + "\""));
    }
    return Value(d);
  }
  if (type == "dateTime.iso8601") {
    auto t = readDateTime(trimmed(text));
    if (!t) return std::unexpected(t.error());
    return Value(*t);
  }
  if (type == "base64") {
    std::string compact;
    for (const char* p = text; *p != '\0'; ++p) {
      if (std::strchr(" \t\r\n", *p) == nullptr) compact += *p;
    }
    auto decoded = encoding::Base64StdDecode(compact);
    if (!decoded) return std::unexpected(decoded.error());
    return Value(Bytes(decoded->begin(), decoded->end()));
  }
  if (type == "nil" || type == "ex:nil") return Value();
  if (type == "array") {
    Array items;
    for (pugi::xml_node item : typedNode.child("data").children("value")) {
      auto v = readValue(item);
      if (!v) return v;
      items.push_back(std::move(*v));
    }
    return Value(std::move(items));
  }
  if (type == "struct") {
    Members members;
    for (pugi::xml_node member : typedNode.children("member")) {
      auto v = readValue(member.child("value"));
      if (!v) return v;
      members.insert_or_assign(member.child("name").text().get(), std::move(*v));
    }
    return Value::Table(std::move(members));
  }
  return std::unexpected(invalid("unsupported value type " + std::string(type)));
}

}  // namespace

std::string EncodeMethodCall(std::string_view method, const std::vector<Value>& params, bool maskSecrets) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node call = doc.append_child("methodCall");
  call.append_child("methodName").append_child(pugi::node_pcdata).set_value(std::string(method).c_str());
  pugi::xml_node list = call.append_child("params");
  for (const Value& p : params) writeValue(list.append_child("param").append_child("value"), p, maskSecrets);
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

errs::Result<MethodResponse> DecodeMethodResponse(std::string_view xml) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) return std::unexpected(invalid(std::string("invalid response: ") + parsed.description()));
  pugi::xml_node response = doc.child("methodResponse");
  if (!response) return std::unexpected(invalid("invalid response: no methodResponse element"));
  MethodResponse out;
  if (pugi::xml_node fault = response.child("fault")) {
    auto v = readValue(fault.child("value"));
    if (!v) return std::unexpected(v.error());
    datatypes::Fault f;
    if (const Value* code = v->Find("faultCode")) f.Code = *code;
    if (const Value* text = v->Find("faultString"); text != nullptr && text->kind() == Value::Kind::String) {
      f.String = text->AsString();
    }
    out.Fault = std::move(f);
    return out;
  }
  pugi::xml_node value = response.child("params").child("param").child("value");
  if (!value) return out;  // no value: a null result
  auto v = readValue(value);
  if (!v) return std::unexpected(v.error());
  out.Result = std::move(*v);
  return out;
}

}  // namespace datatypes
