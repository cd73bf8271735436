// Fuzz harness: arbitrary bytes as an XML-RPC methodResponse. The value reader and the in-place reader agree
// (same value or fault, same error text); a value read, written as a response again and read back is the same
// from then on; the debug log's masking leaves no secret member's value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/jsonrec/codec.hpp"
#include "fuzz/fuzz_json_walk.hpp"
#include "infra/datatypes/json.hpp"
#include "infra/datatypes/xmlrpc.hpp"

namespace {

constexpr std::string_view kSecrets[] = {"password", "apiKey", "authenticationKey"};

std::string describe(const datatypes::Value& result, const std::optional<datatypes::Fault>& fault) {
  if (fault) return "fault " + datatypes::EncodeJSON(fault->Code) + " " + fault->String;
  return datatypes::EncodeJSON(result);
}

// The value as the params of a methodResponse, written by the call writer.
std::string asResponse(const datatypes::Value& value) {
  std::string call = datatypes::EncodeMethodCall("m", {value});
  std::size_t params = call.find("<params>");
  std::size_t end = call.rfind("</methodCall>");
  if (params == std::string::npos || end == std::string::npos) std::abort();
  return R"(<?xml version="1.0" encoding="UTF-8"?><methodResponse>)" + call.substr(params, end - params) +
         "</methodResponse>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view xml(reinterpret_cast<const char*>(data), size);
  auto decoded = datatypes::DecodeMethodResponse(xml);
  auto read = datatypes::ReadMethodResponse(xml);
  if (decoded.has_value() != read.has_value()) std::abort();
  if (!decoded) {
    if (decoded.error().Text() != read.error().Text()) std::abort();
    return 0;
  }
  std::string first = describe(decoded->Result, decoded->Fault);
  if (describe(read->Result().ToValue(), read->Fault) != first) std::abort();

  if (!decoded->Fault) {
    auto second = datatypes::DecodeMethodResponse(asResponse(decoded->Result));
    if (!second || second->Fault) std::abort();
    auto third = datatypes::DecodeMethodResponse(asResponse(second->Result));
    if (!third || describe(third->Result, third->Fault) != describe(second->Result, second->Fault)) std::abort();

    // Masked and read again, no secret member keeps its value.
    auto masked = datatypes::DecodeMethodResponse(datatypes::MaskXmlRpcMembers(xml, kSecrets));
    if (!masked || masked->Fault) std::abort();
    auto tree = jsonrec::Parse(datatypes::EncodeJSON(masked->Result));
    if (!tree || !fuzz::MembersMasked(*tree, kSecrets, datatypes::kMasked)) std::abort();
  }
  return 0;
}
