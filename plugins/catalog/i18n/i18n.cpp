// Locale choice and the plug-in's message store.
#include "plugins/catalog/i18n/i18n.hpp"

#include "i18n/i18n.hpp"
#include "plugins/common/locale.hpp"
#include "plugins/catalog/resources/resources.hpp"

namespace catalog::i18n {
namespace {

constexpr std::string_view kFolder = "plugin/i18n/resources/";

plugincommon::PluginMessages& messages() {
  static plugincommon::PluginMessages m(kFolder, [](std::string_view locale) {
    return resources::Catalogue(std::string(kFolder) + std::string(locale) + ".all.json");
  });
  return m;
}

}  // namespace

std::string Init(std::string_view configuredLocale, detection::Detector& detector) {
  return messages().Init(configuredLocale, detector);
}

std::string T(std::string_view id, const text::Value& values) {
  return messages().Translate(id, values);
}

}  // namespace catalog::i18n
