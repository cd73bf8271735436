// The locale the client chose for this run, for the catalogues of the built-in plug-ins.
#pragma once

#include <string>

namespace i18n {

/// The locale the last Init determined (before any fallback to en_US); empty before Init.
std::string ChosenLocale();

}  // namespace i18n
