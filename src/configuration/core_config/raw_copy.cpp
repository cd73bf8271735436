// The raw copy of a configuration document and its sorted-key form.
#include "configuration/core_config/raw_copy.hpp"

#include "common/jsonrec/codec.hpp"

namespace core_config {

RawCopy::RawCopy() : value_(std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::object())) {}
RawCopy::~RawCopy() = default;
RawCopy::RawCopy(const RawCopy& other) : value_(std::make_unique<nlohmann::ordered_json>(jsonrec::Copy(*other.value_))) {}
RawCopy& RawCopy::operator=(const RawCopy& other) {
  if (this != &other) *value_ = jsonrec::Copy(*other.value_);
  return *this;
}
RawCopy::RawCopy(RawCopy&& other) noexcept : RawCopy() { value_.swap(other.value_); }
RawCopy& RawCopy::operator=(RawCopy&& other) noexcept {
  value_.swap(other.value_);
  return *this;
}

errs::Result<jsonrec::Json> ParseDocument(std::string_view bytes) {
  auto parsed = jsonrec::Parse(bytes, kMaxDocumentDepth);
  if (!parsed && parsed.error().As<jsonrec::DepthError>() != nullptr) {
    const std::string limit = "configuration documents nest at most " + std::to_string(kMaxDocumentDepth) + " levels: ";
    return errs::Fail(errs::Wrap(limit, parsed.error()));
  }
  return parsed;
}

errs::Result<std::string> rawDocument::Marshal() { return jsonrec::DumpSorted(raw_.Json(), 2); }

errs::Result<> rawDocument::Unmarshal(std::string_view bytes) {
  auto parsed = ParseDocument(bytes);
  if (!parsed) return std::unexpected(parsed.error());
  if (parsed->is_null()) {
    raw_.Json() = nlohmann::ordered_json::object();
  } else if (parsed->is_object()) {
    raw_.Json() = std::move(*parsed);
  } else {
    return errs::Fail(errs::Make<jsonrec::UnmarshalTypeError>(jsonrec::detail::KindName(*parsed),
                                                              "map[string]interface {}"));
  }
  return {};
}

}  // namespace core_config
