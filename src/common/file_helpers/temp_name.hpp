// The random part of the temporary files that WriteFileAtomic makes (file_helpers.cpp).
#pragma once

#include <cstddef>
#include <string>

namespace file_helpers::detail {

/// The length of RandomTempSuffix.
inline constexpr std::size_t kTempSuffixLength = 6;

/// kTempSuffixLength characters from the ASCII letters and digits.
std::string RandomTempSuffix();

}  // namespace file_helpers::detail
