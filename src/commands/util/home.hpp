// The expansion of a leading "~" in paths the user types.
#pragma once

#include <string>

#include "common/errs/errs.hpp"

namespace commands::util {

/// "~" alone, or followed by "/" or "\", becomes the home folder (HOME, else HOMEDRIVE and HOMEPATH,
/// else USERPROFILE), the rest joined to it and cleaned; "~" followed by anything else fails with
/// "cannot expand user-specific home dir"; other paths are unchanged.
errs::Result<std::string> ExpandHome(const std::string& path);

}  // namespace commands::util
