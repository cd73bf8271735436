// JSON forms of the core configuration document.
#include "configuration/core_config/vt_config_data.hpp"

#include <array>

#include "common/text/strings.hpp"
#include "configuration/core_config/json_codecs.hpp"

namespace core_config {

namespace {

// The codec of a custom leaf type stops decoding at its first error, while a wrong-typed number is
// only noted by the record decoder, which goes on. So wrong-typed durations are taken out of the document before the record
// is decoded: they keep their value, the other fields are still read, and the first such mismatch is
// returned (the document, changed or not, then never becomes the raw copy).
std::optional<errs::Error> takeOutBadDurations(jsonrec::Json& doc) {
  std::optional<errs::Error> first;
  if (!doc.is_object()) return first;
  static constexpr std::array<std::string_view, 3> kDurations = {"UpdateCheckInterval", "UpdateRetryCheckInterval",
                                                                 "UpdateNotificationInterval"};
  for (auto it = doc.begin(); it != doc.end();) {
    const std::string_view* field = nullptr;
    for (const auto& name : kDurations) {
      if (text::EqualFoldASCII(name, it.key())) field = &name;
    }
    auto count = field == nullptr || it.value().is_null() ? errs::Result<int64_t>(0)
                                                          : detail::DecodeInt64(it.value(), "time.Duration");
    if (count) {
      ++it;
      continue;
    }
    if (!first) {
      auto* typed = count.error().As<jsonrec::UnmarshalTypeError>();
      first = errs::Make<jsonrec::UnmarshalTypeError>(typed->Value(), typed->Type(), "VTConfigData",
                                                      std::string(*field));
    }
    it = doc.erase(it);
  }
  return first;
}

}  // namespace

VTConfigData NewVTConfigData() { return VTConfigData{}; }

errs::Result<std::string> VTConfigData::Marshal() {
  jsonrec::Json doc = jsonrec::ToJson(*this);
  std::string bytes = jsonrec::Dump(doc, 2);
  raw_.Json() = std::move(doc);
  return bytes;
}

errs::Result<> VTConfigData::Unmarshal(std::string_view bytes) {
  auto parsed = ParseDocument(bytes);
  if (!parsed) return std::unexpected(parsed.error());
  std::optional<errs::Error> badDuration = takeOutBadDurations(*parsed);
  auto decoded = jsonrec::FromJson(*parsed, *this);
  if (!decoded) return decoded;
  if (badDuration) return errs::Fail(*badDuration);
  raw_.Json() = parsed->is_object() ? std::move(*parsed) : jsonrec::Json::object();
  return {};
}

}  // namespace core_config
