// The process's own environment, which the children it starts inherit (environment_posix.cpp,
// environment_windows.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace platform {

/// The value of the variable as UTF-8 (Windows keeps the environment in UTF-16); nothing when it is not
/// set.
std::optional<std::string> GetEnv(std::string_view name);

/// Sets the variable, replacing an earlier value. A name or value with a NUL byte, or a name with "=", is
/// refused (EINVAL); errors are "setenv <name>: ...". On Windows an empty value removes the variable.
errs::Result<> SetEnv(std::string_view name, std::string_view value);

}  // namespace platform
