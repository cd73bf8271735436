// The client's embedded resources (its message catalogues), read by name.
#pragma once

#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace resources {

/// The decompressed bytes of the named resource; a backslash in the name counts as "/".
errs::Result<std::string> Asset(std::string_view name);

}  // namespace resources
