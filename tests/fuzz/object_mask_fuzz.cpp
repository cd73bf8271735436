// Fuzz harness: arbitrary bytes as an object mask, normalised and turned into the XML-RPC mask structure as
// the client does. A mask is wrapped in "mask[" and "]" unless it begins so or holds neither "[" nor ",";
// inner properties are tables, leaves empty arrays, names trimmed and free of separators; the leaves' dotted
// paths, as a mask again, give the same structure; a few masks give known structures.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "infra/datatypes/json.hpp"
#include "infra/services/handle.hpp"
#include "infra/session/internal.hpp"

namespace {

// The leaves' dotted paths joined by "," (an empty inner property as "path[]"); false when the structure
// is malformed.
bool render(const datatypes::Value& root, std::string& out) {
  std::vector<std::pair<const datatypes::Value*, std::string>> pending{{&root, ""}};
  while (!pending.empty()) {
    auto [value, path] = pending.back();
    pending.pop_back();
    if (value->kind() == datatypes::Value::Kind::Array) {
      if (!value->AsArray().empty() || path.empty()) return false;
      if (!out.empty()) out += ",";
      out += path;
      continue;
    }
    if (value->kind() != datatypes::Value::Kind::Struct) return false;
    if (value->AsStruct().empty() && !path.empty()) {  // "a[]"
      if (!out.empty()) out += ",";
      out += path + "[]";
      continue;
    }
    for (const auto& [name, member] : value->AsStruct()) {
      if (name.empty() || name.find_first_of(".[],;") != std::string::npos || name.front() == ' ' || name.back() == ' ') {
        return false;
      }
      pending.emplace_back(&member, path.empty() ? name : path + "." + name);
    }
  }
  return true;
}

// Known answers: masks as the structure they give, in JSON.
constexpr std::pair<std::string_view, std::string_view> kKnown[] = {
    {"id", R"({"id":[]})"},
    {"mask[id,hostname]", R"({"hostname":[],"id":[]})"},
    {"id;hostname", R"({"hostname":[],"id":[]})"},
    {" id , a.b.c ", R"({"a":{"b":{"c":[]}},"id":[]})"},
    {"datacenter[name, longName],datacenter.id", R"({"datacenter":{"id":[],"longName":[],"name":[]}})"},
    {"a.b,a", R"({"a":{"b":[]}})"},
    {"a,a.b", R"({"a":{"b":[]}})"},
    {"a[b[c]],a.d", R"({"a":{"b":{"c":[]},"d":[]}})"},
    {"a[]", R"({"a":{}})"},
};

bool knownAnswersHold() {
  for (const auto& [text, json] : kKnown) {
    if (datatypes::EncodeJSON(session::genXMLMask(services::NormalizeMask(text))) != json) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool known = knownAnswersHold();
  if (!known) std::abort();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Only the whole prefix "mask[" marks a mask as wrapped; another with a bracket or a comma is wrapped.
  const std::string normal = services::NormalizeMask(text);
  const bool wrapped = text.size() >= 5 && text.substr(0, 5) == "mask[";
  const bool wraps = !wrapped && text.find_first_of("[,") != std::string_view::npos;
  if (normal != (wraps ? "mask[" + std::string(text) + "]" : std::string(text))) std::abort();
  datatypes::Value mask = session::genXMLMask(normal);
  if (datatypes::EncodeJSON(session::genXMLMask(text)) != datatypes::EncodeJSON(mask)) std::abort();
  std::string paths;
  if (!render(mask, paths)) std::abort();
  if (datatypes::EncodeJSON(session::genXMLMask("mask[" + paths + "]")) != datatypes::EncodeJSON(mask)) std::abort();
  return 0;
}
