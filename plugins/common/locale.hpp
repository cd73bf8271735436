// A built-in plug-in's locale choice and the loading of its compiled catalogue into a message store
// of its own (an id outside the plug-in's catalogue comes back unchanged, whatever the client holds).
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "i18n/detection/detection.hpp"
#include "i18n/i18n.hpp"
#include "plugins/common/help.hpp"
#include "sdk/i18n/store.hpp"
#include "sdk/resources/embedded_resource.hpp"

namespace plugincommon {

/// The compiled catalogue of a locale ("de_DE"), or nullopt.
using CatalogueLookup = std::function<std::optional<sdk::resources::CompiledCatalogue>(std::string_view locale)>;

/// The configured locale when it names a catalogue, else the operating system's locale when it is one
/// of the supported ones, else a locale of its language, else en_US (the client's rule).
std::string ChooseLocale(std::string_view configured, detection::Detector& detector, const CatalogueLookup& lookup);

/// Loads the locale's catalogue into `store` and returns the translation function bound to it.
/// Error: "Asset <name> not found" when the locale has no catalogue, the name as
/// ::i18n::PluginCatalogueAsset builds it.
errs::Result<TranslateFunc> LoadCatalogue(sdk::i18n::MessageStore& store, std::string_view locale,
                                          const CatalogueLookup& lookup);

/// What a plug-in makes of a configured locale that has no catalogue (a hand-edited document).
enum class MissingCatalogue {
  ChooseAgain,  // the operating system's locale, else its language, else en_US
  EndStartUp,   // the plug-in's start (Load) fails with "Asset <name> not found"
};

/// A plug-in's chosen catalogue: the locale is chosen once, by Init or, failing that, by the first
/// translation (from the client's configuration and the operating system).
class PluginMessages {
 public:
  PluginMessages(CatalogueLookup lookup, MissingCatalogue missing) : lookup_(std::move(lookup)), missing_(missing) {}

  /// Chooses the locale and returns it. Only the first call, Load or the first translation chooses.
  /// A plug-in that chooses again falls back to en_US when the chosen catalogue cannot be loaded.
  std::string Init(std::string_view configuredLocale, detection::Detector& detector);
  /// Chooses as the first translation does; the loader's error when the chosen catalogue could not
  /// be loaded (the translations then give the ids back).
  errs::Result<> Load();
  /// The chosen catalogue's text of `id`; an id the catalogue lacks comes back as it is.
  std::string Translate(std::string_view id, const text::Value& values);

 private:
  // Runs inside std::call_once, so it throws nothing: a failure is kept.
  void choose(std::string_view configured, detection::Detector& detector);
  void chooseFromSettings();

  CatalogueLookup lookup_;
  MissingCatalogue missing_;
  std::once_flag chosen_;
  std::string locale_;
  sdk::i18n::MessageStore store_;
  TranslateFunc fn_;
  std::optional<errs::Error> failure_;
};

/// The one message store of the plug-in whose compiled catalogues `Catalogue` gives by asset name
/// (::i18n::PluginCatalogueAsset).
template <auto Catalogue, MissingCatalogue Missing>
PluginMessages& MessagesOf() {
  static PluginMessages messages([](std::string_view locale) { return Catalogue(::i18n::PluginCatalogueAsset(locale)); },
                                 Missing);
  return messages;
}

}  // namespace plugincommon
