// Locale choice and loading of the plug-in's catalogue.
#include "plugins/dravine/i18n/i18n.hpp"

#include <mutex>
#include <optional>

#include "configuration/core_config/repository.hpp"
#include "i18n/chosen_locale.hpp"
#include "i18n/i18n.hpp"
#include "plugins/dravine/resources/resources.hpp"
#include "sdk/i18n/catalogue.hpp"
#include "sdk/i18n/store.hpp"

namespace dravine::i18n {
namespace {

constexpr std::string_view kSuffix = ".all.json";

struct state {
  std::once_flag chosen;
  sdk::i18n::TranslatorSlot slot{[](std::string_view id, const text::Value&) { return std::string(id); }};
  // Why the chosen locale's catalogue could not be loaded (T then gives the ids back).
  std::optional<errs::Error> failure;
};

state& current() {
  static state s;
  return s;
}

// The plug-in's catalogue of `locale` in the store, ranked below the client's catalogue of the same
// locale so that the client's text wins for an id both hold.
errs::Result<sdk::i18n::TranslateFunc> load(std::string_view locale) {
  const std::string fileName = std::string(locale) + std::string(kSuffix);
  const std::string asset = ::i18n::PluginCatalogueAsset(locale);
  auto compiled = resources::Catalogue(asset);
  if (!compiled) return errs::Fail("Asset " + asset + " not found");
  auto& store = sdk::i18n::MessageStore::Instance();
  if (auto loaded = store.LoadCompiled(fileName, *compiled, true); !loaded) return errs::Fail(loaded.error());
  auto tag = sdk::i18n::TagOfFile(fileName);
  if (!tag) return errs::Fail(tag.error());
  return store.FuncFor(*tag);
}

// Binds T to the catalogue of `locale` and returns it; a catalogue that cannot be loaded is kept as the
// failure of the start. Nothing here throws: a choice runs inside std::call_once.
std::string bindLocale(std::string locale) {
  auto fn = load(locale);
  if (!fn) {
    current().failure = fn.error();
    return locale;
  }
  current().failure.reset();
  current().slot.Set(std::move(*fn));
  return locale;
}

std::string choose(std::string_view configuredLocale, detection::Detector& detector) {
  return bindLocale(::i18n::DetermineLocale(configuredLocale, detector));
}

// The choice of the first translation: the client's when it made one this run (from the same
// configuration and system locale), else from the configuration and the system.
void chooseFromSettings() {
  if (std::string locale = ::i18n::ChosenLocale(); !locale.empty()) {
    bindLocale(std::move(locale));
    return;
  }
  // A configuration that cannot be read counts as one without a locale.
  auto config = core_config::NewCoreConfig([](const errs::Error&) {});
  detection::JibberJabberDetector detector;
  choose(config->Locale(), detector);
}

}  // namespace

std::string Init(std::string_view configuredLocale, detection::Detector& detector) {
  std::string locale;
  std::call_once(current().chosen, [&] { locale = choose(configuredLocale, detector); });
  if (locale.empty()) locale = choose(configuredLocale, detector);
  return locale;
}

errs::Result<> Load() {
  std::call_once(current().chosen, chooseFromSettings);
  if (current().failure) return errs::Fail(*current().failure);
  return {};
}

std::string T(std::string_view id, const text::Value& values) {
  std::call_once(current().chosen, chooseFromSettings);
  return current().slot.Translate(id, values);
}

}  // namespace dravine::i18n
