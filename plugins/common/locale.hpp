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
/// Error: "Asset <name> not found" when the locale has no catalogue.
errs::Result<TranslateFunc> LoadCatalogue(sdk::i18n::MessageStore& store, std::string_view locale,
                                          const CatalogueLookup& lookup, std::string_view assetFolder);

/// A plug-in's chosen catalogue: the locale is chosen once, by Init or, failing that, by the first
/// translation (from the client's configuration and the operating system).
class PluginMessages {
 public:
  PluginMessages(std::string_view assetFolder, CatalogueLookup lookup)
      : folder_(assetFolder), lookup_(std::move(lookup)) {}

  /// Chooses the locale (falling back to en_US when its catalogue cannot be loaded) and returns it.
  /// Only the first call, or the first translation, chooses.
  std::string Init(std::string_view configuredLocale, detection::Detector& detector);
  /// The chosen catalogue's text of `id`; an id the catalogue lacks comes back as it is.
  std::string Translate(std::string_view id, const text::Value& values);

 private:
  void choose(std::string_view configured, detection::Detector& detector);

  std::string folder_;
  CatalogueLookup lookup_;
  std::once_flag chosen_;
  std::string locale_;
  sdk::i18n::MessageStore store_;
  TranslateFunc fn_;
};

/// The asset folder of a built-in plug-in's catalogues.
inline constexpr std::string_view kCatalogueFolder = "plugin/i18n/resources/";

/// The one message store of the plug-in whose compiled catalogues `Catalogue` gives by asset name
/// ("plugin/i18n/resources/<locale>.all.json").
template <auto Catalogue>
PluginMessages& MessagesOf() {
  static PluginMessages messages(kCatalogueFolder, [](std::string_view locale) {
    return Catalogue(std::string(kCatalogueFolder) + std::string(locale) + ".all.json");
  });
  return messages;
}

}  // namespace plugincommon
