// Locale choice and the plug-in's message store.
#include "plugins/catalog/i18n/i18n.hpp"

#include "i18n/i18n.hpp"
#include "plugins/catalog/resources/resources.hpp"
#include "plugins/common/locale.hpp"

namespace catalog::i18n {
namespace {

// A configured locale without a catalogue is chosen again from the operating system.
plugincommon::PluginMessages& messages() {
  return plugincommon::MessagesOf<resources::Catalogue, plugincommon::MissingCatalogue::ChooseAgain>();
}

}  // namespace

std::string Init(std::string_view configuredLocale, detection::Detector& detector) {
  return messages().Init(configuredLocale, detector);
}

errs::Result<> Load() { return messages().Load(); }

std::string T(std::string_view id, const text::Value& values) {
  return messages().Translate(id, values);
}

}  // namespace catalog::i18n
