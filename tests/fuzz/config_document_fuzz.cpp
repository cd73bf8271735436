// Fuzz harness: arbitrary bytes as either configuration document; whatever decodes must re-encode stably.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/jsonrec/codec.hpp"
#include "configuration/core_config/cf_config_data.hpp"
#include "configuration/core_config/raw_copy.hpp"
#include "configuration/core_config/vt_config_data.hpp"

namespace {

// Decoding the full form of a record gives the same full form again.
template <class Data>
void checkRoundTrip(Data& data) {
  auto first = data.Marshal();
  if (!first) std::abort();
  Data again;
  if (!again.Unmarshal(*first)) std::abort();
  auto second = again.Marshal();
  if (!second || *second != *first) std::abort();
}

template <class Data>
void feed(std::string_view bytes) {
  Data data;
  bool decoded = static_cast<bool>(data.Unmarshal(bytes));
  if (decoded) {
    // The raw form of what was read must be a document again.
    core_config::rawDocument raw(data.Raw());
    auto rawBytes = raw.Marshal();
    if (!rawBytes) std::abort();
    // Each byte of the compact form is written after at most a line break, its indentation and a blank: the
    // nesting bound keeps the indented rewrite within a fixed multiple of the document.
    const std::size_t compact = jsonrec::Dump(data.Raw().Json()).size();
    if (rawBytes->size() > (2 * core_config::kMaxDocumentDepth + 3) * compact) std::abort();
    core_config::RawCopy reread;
    core_config::rawDocument back(reread);
    if (!back.Unmarshal(*rawBytes)) std::abort();
  }
  // Decoded, partly decoded or untouched: the record always re-encodes (as the load's repair does).
  checkRoundTrip(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  feed<core_config::VTConfigData>(bytes);
  feed<core_config::CFConfigData>(bytes);
  return 0;
}
