// Fuzz harness: arbitrary bytes as a plug-in's answer to "SendMetadata", decoded as the client decodes it.
// Metadata decoded is written by the plug-in's writer and decodes to the same metadata, also with text after
// it; a failure carries the metadata prefix; an answer nested past the depth limit fails with the depth error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/jsonrec/codec.hpp"
#include "plugin/plugin.hpp"
#include "plugins_config/plugins_config.hpp"

namespace {

constexpr std::string_view kPrefix = "Invalid plugin metadata: ";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view output(reinterpret_cast<const char*>(data), size);
  auto metadata = plugins_config::DecodePluginMetadata(output);
  if (!metadata) {
    if (!metadata.error().Text().starts_with(kPrefix)) std::abort();
  } else {
    const std::string written = plugin::MarshalMetadata(*metadata);
    auto again = plugins_config::DecodePluginMetadata(written + "\n" + std::string(output));
    if (!again || !(*again == *metadata) || plugin::MarshalMetadata(*again) != written) std::abort();
  }

  // Past the depth limit: the depth error (once a run, with its first input: a document that deep takes long
  // to read).
  static bool deepChecked = false;
  if (!deepChecked) {
    deepChecked = true;
    const std::string deep = R"({"Name":"p","Commands":)" + std::string(jsonrec::kMaxParseDepth, '[') +
                             std::string(output) + std::string(jsonrec::kMaxParseDepth, ']') + "}";
    auto tooDeep = plugins_config::DecodePluginMetadata(deep);
    if (tooDeep || !tooDeep.error().Text().starts_with(kPrefix) ||
        tooDeep.error().Text().find("exceeded max depth") == std::string::npos) {
      std::abort();
    }
  }
  return 0;
}
