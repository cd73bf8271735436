// The operating system's secure random source (random_posix.cpp, random_windows.cpp).
#pragma once

#include <cstddef>

namespace platform {

/// Fills `size` bytes at `out` from the operating system's cryptographically secure source, retrying
/// interrupted reads; false when the source fails.
bool FillSecureRandom(void* out, std::size_t size);

}  // namespace platform
