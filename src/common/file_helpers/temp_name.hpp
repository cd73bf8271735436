// The random part of the temporary files that WriteFileAtomic makes (file_helpers.cpp).
#pragma once

#include <string>

namespace file_helpers::detail {

/// Six characters from the ASCII letters and digits.
std::string RandomTempSuffix();

}  // namespace file_helpers::detail
