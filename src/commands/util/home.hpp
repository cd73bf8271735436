// The user's home folder and the expansion of a leading "~" in paths the user types.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace commands::util {

/// Reads one environment variable ("" when unset).
using EnvLookup = std::function<std::string(std::string_view name)>;

/// HOME; else HOMEDRIVE followed by HOMEPATH when both are set; else USERPROFILE. All of them empty:
/// "HOMEDRIVE, HOMEPATH, and USERPROFILE are blank".
errs::Result<std::string> FindHomeDir(const EnvLookup& env);

/// FindHomeDir over the process environment; the first folder found is kept for the rest of the run.
errs::Result<std::string> HomeDir();

/// "~" alone, or followed by "/" or "\", becomes the home folder (the rest joined to it with the
/// system's separator, the result cleaned); "~" followed
/// by anything else fails with "cannot expand user-specific home dir"; other paths are unchanged.
errs::Result<std::string> ExpandHome(const std::string& path);
/// As ExpandHome, with the home folder from `home` (asked only when the path needs it).
errs::Result<std::string> ExpandHome(const std::string& path, const std::function<errs::Result<std::string>()>& home);

}  // namespace commands::util
