// The user's locale as the operating system names it (locale_posix.cpp, locale_windows.cpp).
#pragma once

#include <string>

namespace platform {

/// On Linux the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty (such as de_DE.UTF-8); on
/// Windows the user's default locale name, else the system's (such as de-DE); "" when none can be read.
std::string LocaleName();

}  // namespace platform
