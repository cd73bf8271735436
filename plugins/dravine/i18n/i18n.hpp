// The plug-in's translation function: the locale of the client's rule, the plug-in's catalogue of that
// locale in the process-wide message store, beneath the client's own.
#pragma once

#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "i18n/detection/detection.hpp"

namespace dravine::i18n {

/// Translates an English source text in the plug-in's locale; an id without an entry comes back
/// unchanged. The first call chooses the locale (Init with the configured locale and the operating
/// system's) unless Init ran before.
std::string T(std::string_view id, const text::Value& values = text::Value());

/// Chooses the locale as the client does (configured, else the operating system's locale or language,
/// else en_US), loads the plug-in's catalogue of it and binds T to it; returns the locale. A locale that
/// has no plug-in catalogue leaves T showing the English ids.
std::string Init(std::string_view configuredLocale, detection::Detector& detector);

/// Chooses the locale as the first translation does and loads its catalogue: "Asset <name> not found"
/// (the name joined with the system's separator) when it has none. Only the first choice counts.
errs::Result<> Load();

}  // namespace dravine::i18n
