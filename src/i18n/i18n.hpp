// The client's translation function and the choice of the client's locale.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "i18n/detection/detection.hpp"
#include "sdk/i18n/i18n.hpp"

namespace i18n {

using TranslateFunc = sdk::i18n::TranslateFunc;

/// The client's locales; the order decides which locale a bare language gets.
inline constexpr std::array<std::string_view, 10> SupportedLocales = {
    "de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"};

/// The client's process-wide translation function: calls the current function (en_US at start).
std::string T(std::string_view id, const text::Value& values = text::Value());

/// Replaces the process-wide function.
void SetT(TranslateFunc f);

/// Chooses the locale, loads its client catalogue and returns its translation function. Error: the
/// loading's, "Asset veltric/i18n/resources/<locale>.all.json not found" for a locale without a catalogue.
errs::Result<TranslateFunc> Init(std::string_view configuredLocale, detection::Detector& detector);

/// The configured locale when set, else the operating system's locale or language, else en_US.
std::string DetermineLocale(std::string_view configuredLocale, detection::Detector& detector);

/// The first two characters of a locale, or "" when it is shorter.
std::string LangOfLocale(std::string_view locale);

/// The asset name of a built-in plug-in's catalogue of `locale`: "plugin", "i18n", "resources" and
/// "<locale>.all.json" joined with the system's separator.
std::string PluginCatalogueAsset(std::string_view locale);

/// Loads the client catalogue of `locale` into the message store: its compiled table when the
/// build made one, else its JSON bytes.
errs::Result<> loadFromAsset(std::string_view locale);

/// Loads the client catalogue of `locale` and returns the translation function for it.
errs::Result<TranslateFunc> initWithLocale(std::string_view locale);

}  // namespace i18n
