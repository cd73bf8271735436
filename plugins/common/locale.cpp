// Locale choice and catalogue loading of a built-in plug-in.
#include "plugins/common/locale.hpp"

#include "i18n/i18n.hpp"
#include "sdk/i18n/catalogue.hpp"

namespace plugincommon {

std::string ChooseLocale(std::string_view configured, detection::Detector& detector, const CatalogueLookup& lookup) {
  if (!configured.empty() && lookup(configured)) return std::string(configured);
  // A configured locale without a catalogue (a hand-edited document): the client has warned about it.
  return ::i18n::DetermineLocale("", detector);
}

errs::Result<TranslateFunc> LoadCatalogue(sdk::i18n::MessageStore& store, std::string_view locale,
                                          const CatalogueLookup& lookup, std::string_view assetFolder) {
  const std::string fileName = std::string(locale) + ".all.json";
  auto compiled = lookup(locale);
  if (!compiled) return errs::Fail("Asset " + std::string(assetFolder) + fileName + " not found");
  if (auto loaded = store.LoadCompiled(fileName, *compiled); !loaded) return errs::Fail(loaded.error());
  auto tag = sdk::i18n::TagOfFile(fileName);
  if (!tag) return errs::Fail(tag.error());
  return store.FuncFor(*tag);
}

}  // namespace plugincommon
