// Fuzz harness: catalogue bytes through the parser and the message store, and the same bytes
// through the gzip reader (a stream that inflates is then loaded as a catalogue too).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text/value.hpp"
#include "sdk/i18n/catalogue.hpp"
#include "sdk/i18n/store.hpp"
#include "sdk/resources/resources.hpp"

namespace {

void loadAndTranslate(std::string_view bytes) {
  auto entries = sdk::i18n::ParseCatalogue(bytes);
  sdk::i18n::MessageStore store;
  if (!store.Load("de_DE.all.json", bytes) || !entries) return;
  const text::Value values(text::Map{{"Name", "x"}, {"Count", 3}});
  for (const auto& entry : *entries) {
    (void)store.Translate("de-de", entry.id, {});
    (void)store.Translate("de-de", entry.id, values);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  loadAndTranslate(bytes);
  (void)sdk::i18n::ParseLanguageTags(bytes);
  if (auto inflated = sdk::resources::Gunzip("fuzz.json", bytes)) loadAndTranslate(*inflated);
  return 0;
}
