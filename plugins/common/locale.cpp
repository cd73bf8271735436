// Locale choice and catalogue loading of a built-in plug-in.
#include "plugins/common/locale.hpp"

#include <utility>

#include "configuration/core_config/repository.hpp"
#include "i18n/i18n.hpp"
#include "sdk/i18n/catalogue.hpp"

namespace plugincommon {

std::string ChooseLocale(std::string_view configured, detection::Detector& detector, const CatalogueLookup& lookup) {
  if (!configured.empty() && lookup(configured)) return std::string(configured);
  // A configured locale without a catalogue (a hand-edited document) is chosen again.
  return ::i18n::DetermineLocale("", detector);
}

errs::Result<TranslateFunc> LoadCatalogue(sdk::i18n::MessageStore& store, std::string_view locale,
                                          const CatalogueLookup& lookup) {
  const std::string fileName = std::string(locale) + ".all.json";
  auto compiled = lookup(locale);
  if (!compiled) return errs::Fail("Asset " + ::i18n::PluginCatalogueAsset(locale) + " not found");
  if (auto loaded = store.LoadCompiled(fileName, *compiled); !loaded) return errs::Fail(loaded.error());
  auto tag = sdk::i18n::TagOfFile(fileName);
  if (!tag) return errs::Fail(tag.error());
  return store.FuncFor(*tag);
}

void PluginMessages::choose(std::string_view configured, detection::Detector& detector) {
  const bool again = missing_ == MissingCatalogue::ChooseAgain;
  locale_ = again ? ChooseLocale(configured, detector, lookup_) : ::i18n::DetermineLocale(configured, detector);
  auto fn = LoadCatalogue(store_, locale_, lookup_);
  if (!fn && again) {
    locale_ = "en_US";
    fn = LoadCatalogue(store_, locale_, lookup_);
  }
  if (!fn) {
    failure_ = fn.error();
    fn_ = [](std::string_view id, const text::Value&) { return std::string(id); };
    return;
  }
  fn_ = std::move(*fn);
}

void PluginMessages::chooseFromSettings() {
  // A configuration that cannot be read counts as one without a locale.
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  detection::JibberJabberDetector detector;
  choose(config->Locale(), detector);
}

std::string PluginMessages::Init(std::string_view configuredLocale, detection::Detector& detector) {
  std::call_once(chosen_, [&] { choose(configuredLocale, detector); });
  return locale_;
}

errs::Result<> PluginMessages::Load() {
  std::call_once(chosen_, [this] { chooseFromSettings(); });
  if (failure_) return errs::Fail(*failure_);
  return {};
}

std::string PluginMessages::Translate(std::string_view id, const text::Value& values) {
  std::call_once(chosen_, [this] { chooseFromSettings(); });
  return fn_(id, values);
}

}  // namespace plugincommon
