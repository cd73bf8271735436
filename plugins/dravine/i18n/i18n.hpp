// The plug-in's translation function: the locale of the client's rule, the plug-in's catalogue of that
// locale in the process-wide message store, beneath the client's own.
#pragma once

#include <string>
#include <string_view>

#include "common/text/value.hpp"
#include "i18n/detection/detection.hpp"

namespace dravine::i18n {

/// Translates an English source text in the plug-in's locale; an id without an entry comes back
/// unchanged. The first call chooses the locale (Init with the configured locale and the operating
/// system's) unless Init ran before.
std::string T(std::string_view id, const text::Value& values = text::Value());

/// Chooses the locale as the client does (configured, else the operating system's locale or language,
/// else en_US), loads the plug-in's catalogue of it and binds T to it; returns the locale. A locale that
/// has no plug-in catalogue gives en_US: the client has already warned about it.
std::string Init(std::string_view configuredLocale, detection::Detector& detector);

}  // namespace dravine::i18n
