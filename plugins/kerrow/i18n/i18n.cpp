// Locale choice and the plug-in's message store.
#include "plugins/kerrow/i18n/i18n.hpp"

#include <mutex>
#include <stdexcept>

#include "common/text/template.hpp"
#include "configuration/core_config/repository.hpp"
#include "plugins/common/locale.hpp"
#include "plugins/kerrow/resources/resources.hpp"

namespace kerrow::i18n {
namespace {

constexpr std::string_view kFolder = "plugin/i18n/resources/";

struct state {
  std::once_flag chosen;
  std::string locale;
  sdk::i18n::MessageStore store;
  plugincommon::TranslateFunc fn;
};

state& current() {
  static state s;
  return s;
}

std::optional<sdk::resources::CompiledCatalogue> lookup(std::string_view locale) {
  return resources::Catalogue(std::string(kFolder) + std::string(locale) + ".all.json");
}

void choose(std::string_view configured, detection::Detector& detector) {
  auto& s = current();
  s.locale = plugincommon::ChooseLocale(configured, detector, lookup);
  auto fn = plugincommon::LoadCatalogue(s.store, s.locale, lookup, kFolder);
  if (!fn) {
    s.locale = "en_US";
    fn = plugincommon::LoadCatalogue(s.store, s.locale, lookup, kFolder);
    if (!fn) throw std::runtime_error(fn.error().Text());
  }
  s.fn = std::move(*fn);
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
  std::call_once(current().chosen, [&] { choose(configuredLocale, detector); });
  return current().locale;
}

std::string T(std::string_view id, const text::Value& values) {
  std::call_once(current().chosen, [] {
    // A configuration that cannot be read counts as one without a locale.
    auto config = core_config::NewCoreConfig([](const errs::Error&) {});
    detection::JibberJabberDetector detector;
    choose(config->Locale(), detector);
  });
  std::string out = current().fn(id, values);
  // The store gives an unknown id back as it is: fill it here.
  if (out == id) return fill(id, values);
  return out;
}

}  // namespace kerrow::i18n
