// The plug-in's translation function over its own ten catalogues.
#pragma once

#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "i18n/detection/detection.hpp"

namespace kerrow::i18n {

/// The chosen catalogue's text of the English source text, placeholders filled; an id that the
/// catalogue lacks is filled in the same way and shown in English. The first call chooses the locale
/// from the client's configuration and the operating system, unless Init ran before.
std::string T(std::string_view id, const text::Value& values = text::Value());

/// Chooses the locale (the configured one, else the system's locale or language, else en_US), binds T
/// to its catalogue and returns it. Only the first call counts; a locale without a catalogue leaves T
/// showing the English ids.
std::string Init(std::string_view configuredLocale, detection::Detector& detector);

/// Chooses the locale as the first translation does and loads its catalogue: "Asset <name> not found"
/// (the name joined with the system's separator) when it has none. Only the first choice counts.
errs::Result<> Load();

/// The id's placeholders filled from the values; the id itself when that fails or gives "".
std::string fill(std::string_view id, const text::Value& values);

}  // namespace kerrow::i18n
