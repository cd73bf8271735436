// Fuzz harness: arbitrary bytes as an XML-RPC methodResponse. A few responses read to known answers (each value
// type, the refusals of unknown types and bad values). The value reader and the in-place reader agree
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

// Known answers: each value type read, as JSON, and the refusals.
struct Known {
  std::string_view params, json;  // json "" for a refusal
};
constexpr Known kKnown[] = {
    {"<value><array><data><value><nil/></value><value><ex:nil/></value><value><ex:i8>-5</ex:i8></value>"
     "<value><i4>7</i4></value><value><int>8</int></value><value><i8>9000000000</i8></value>"
     "<value><boolean>1</boolean></value><value><boolean>0</boolean></value><value><double>1.5</double></value>"
     "<value>plain</value><value><string>s</string></value><value></value></data></array></value>",
     R"([null,null,-5,7,8,9000000000,true,false,1.5,"plain","s",""])"},
    {"<value><struct><member><name>a</name><value><int>1</int></value></member>"
     "<member><name>b</name><value><struct></struct></value></member></struct></value>",
     R"({"a":1,"b":{}})"},
    {"<value><nul/></value>", ""},
    {"<value><int>x</int></value>", ""},
    {"<value><boolean>2</boolean></value>", ""},
};

bool knownAnswersHold() {
  for (const Known& k : kKnown) {
    const std::string xml = "<?xml version=\"1.0\"?><methodResponse><params><param>" + std::string(k.params) +
                            "</param></params></methodResponse>";
    auto decoded = datatypes::DecodeMethodResponse(xml);
    auto read = datatypes::ReadMethodResponse(xml);
    if (k.json.empty()) {
      if (decoded || read) return false;
      continue;
    }
    if (!decoded || decoded->Fault || datatypes::EncodeJSON(decoded->Result) != k.json) return false;
    if (!read || read->Fault || datatypes::EncodeJSON(read->Result().ToValue()) != k.json) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool known = knownAnswersHold();
  if (!known) std::abort();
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
