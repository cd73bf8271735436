// Locale choice and the plug-in's message store.
#include "plugins/catalog/i18n/i18n.hpp"

#include "i18n/i18n.hpp"
#include "plugins/catalog/resources/resources.hpp"
#include "plugins/common/locale.hpp"

namespace catalog::i18n {

std::string Init(std::string_view configuredLocale, detection::Detector& detector) {
  return plugincommon::MessagesOf<resources::Catalogue>().Init(configuredLocale, detector);
}

std::string T(std::string_view id, const text::Value& values) {
  return plugincommon::MessagesOf<resources::Catalogue>().Translate(id, values);
}

}  // namespace catalog::i18n
