// The plug-in's translation function over its own ten catalogues.
#pragma once

#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "i18n/detection/detection.hpp"

namespace catalog::i18n {

/// The chosen catalogue's text of the English source text, placeholders filled; an id that the
/// catalogue lacks comes back unchanged and unfilled. The first call chooses the locale from the
/// client's configuration and the operating system, unless Init ran before.
std::string T(std::string_view id, const text::Value& values = text::Value());

/// Chooses the locale (the configured one when it has a catalogue, else the system's locale or
/// language, else en_US), binds T to its catalogue and returns it. Only the first call counts.
std::string Init(std::string_view configuredLocale, detection::Detector& detector);

/// Chooses the locale as the first translation does and loads its catalogue; an error only when even
/// en_US's cannot be loaded. Only the first choice counts.
errs::Result<> Load();

}  // namespace catalog::i18n
