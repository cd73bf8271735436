// Locale choice and the plug-in's message store.
#include "plugins/kerrow/i18n/i18n.hpp"

#include "common/text/template.hpp"
#include "plugins/common/locale.hpp"
#include "plugins/kerrow/resources/resources.hpp"

namespace kerrow::i18n {
namespace {

// A configured locale without a catalogue ends the plug-in's start.
plugincommon::PluginMessages& messages() {
  return plugincommon::MessagesOf<resources::Catalogue, plugincommon::MissingCatalogue::EndStartUp>();
}

}  // namespace

std::string fill(std::string_view id, const text::Value& values) {
  if (id.find("{{") == std::string_view::npos) return std::string(id);
  auto tmpl = text::Template::Parse("kerrow", id);
  if (!tmpl) return std::string(id);
  auto out = tmpl->Execute(values);
  if (!out || out->empty()) return std::string(id);
  return std::move(*out);
}

std::string Init(std::string_view configuredLocale, detection::Detector& detector) {
  return messages().Init(configuredLocale, detector);
}

errs::Result<> Load() { return messages().Load(); }

std::string T(std::string_view id, const text::Value& values) {
  std::string out = messages().Translate(id, values);
  // The store gives an unknown id back as it is: fill it here.
  if (out == id) return fill(id, values);
  return out;
}

}  // namespace kerrow::i18n
