// The client's translation function, locale choice and catalogue loading.
#include "i18n/i18n.hpp"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "common/platform/platform.hpp"
#include "common/text/strings.hpp"
#include "i18n/chosen_locale.hpp"
#include "resources/resources.hpp"
#include "sdk/i18n/catalogue.hpp"
#include "sdk/i18n/store.hpp"

namespace i18n {
namespace {

constexpr std::string_view kDefaultLocale = "en_US";
constexpr std::string_view kResourcePrefix = "veltric/i18n/resources/";
constexpr std::string_view kResourceSuffix = ".all.json";

// The first "-" becomes "_", the rest is lower-cased; then mapped onto a supported locale.
std::string normalize(std::string_view locale) {
  std::string out(locale);
  if (auto dash = out.find('-'); dash != std::string::npos) out[dash] = '_';
  out = text::ToLowerASCII(out);
  for (auto supported : SupportedLocales) {
    if (text::EqualFoldASCII(out, supported)) return std::string(supported);
  }
  if (out == "zh_cn" || out == "zh_sg") return "zh_Hans";
  if (out == "zh_hk" || out == "zh_tw") return "zh_Hant";
  return out;
}

struct chosenLocale {
  std::mutex lock;
  std::string locale;
};

chosenLocale& chosen() {
  static chosenLocale c;
  return c;
}

bool isSupported(std::string_view locale) {
  return std::any_of(SupportedLocales.begin(), SupportedLocales.end(),
                     [&](std::string_view s) { return text::EqualFoldASCII(locale, s); });
}

std::string defaultLocaleForLang(std::string_view lang) {
  for (auto supported : SupportedLocales) {
    if (LangOfLocale(supported) == lang) return std::string(supported);
  }
  return "";
}

// The en_US catalogue is loaded on first use of the default function; failing to load it is fatal.
void ensureDefaultLoaded() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (auto loaded = loadFromAsset(kDefaultLocale); !loaded) throw std::runtime_error(loaded.error().Text());
  });
}

TranslateFunc defaultFunc() {
  return [](std::string_view id, const text::Value& values) {
    ensureDefaultLoaded();
    return sdk::i18n::MessageStore::Instance().Translate("en-us", id, values);
  };
}

sdk::i18n::TranslatorSlot& slot() {
  static sdk::i18n::TranslatorSlot s(defaultFunc());
  return s;
}

}  // namespace

std::string T(std::string_view id, const text::Value& values) { return slot().Translate(id, values); }

void SetT(TranslateFunc f) { slot().Set(std::move(f)); }

std::string LangOfLocale(std::string_view locale) {
  return locale.size() < 2 ? std::string() : std::string(locale.substr(0, 2));
}

std::string DetermineLocale(std::string_view configuredLocale, detection::Detector& detector) {
  if (!configuredLocale.empty()) return std::string(configuredLocale);
  if (std::string locale = normalize(detector.DetectLocale()); isSupported(locale)) return locale;
  if (std::string locale = defaultLocaleForLang(text::ToLowerASCII(detector.DetectLanguage())); !locale.empty()) return locale;
  return std::string(kDefaultLocale);
}

std::string PluginCatalogueAsset(std::string_view locale) {
  return platform::Join({"plugin", "i18n", "resources", std::string(locale) + std::string(kResourceSuffix)});
}

errs::Result<> loadFromAsset(std::string_view locale) {
  const std::string fileName = std::string(locale) + std::string(kResourceSuffix);
  const std::string assetName = std::string(kResourcePrefix) + fileName;
  // The build compiles the catalogues into tables; the JSON bytes serve a resource without one.
  if (const auto* compiled = resources::FindCatalogue(assetName)) {
    return sdk::i18n::MessageStore::Instance().LoadEmbedded(fileName, *compiled);
  }
  auto bytes = resources::Asset(assetName);
  if (!bytes) return errs::Fail(bytes.error());
  return sdk::i18n::MessageStore::Instance().Load(fileName, *bytes);
}

errs::Result<TranslateFunc> initWithLocale(std::string_view locale) {
  if (auto loaded = loadFromAsset(locale); !loaded) return errs::Fail(loaded.error());
  auto tag = sdk::i18n::TagOfFile(std::string(locale) + std::string(kResourceSuffix));
  if (!tag) return errs::Fail(tag.error());
  return sdk::i18n::MessageStore::Instance().FuncFor(*tag);
}

std::string ChosenLocale() {
  std::lock_guard hold(chosen().lock);
  return chosen().locale;
}

errs::Result<TranslateFunc> Init(std::string_view configuredLocale, detection::Detector& detector) {
  const std::string locale = DetermineLocale(configuredLocale, detector);
  {
    std::lock_guard hold(chosen().lock);
    chosen().locale = locale;
  }
  return initWithLocale(locale);
}

}  // namespace i18n
