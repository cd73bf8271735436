// The system's preferred random generator through CNG.
#include "common/platform/random.hpp"

#include <windows.h>
// windows.h first: bcrypt.h uses its types.
#include <bcrypt.h>

#include <algorithm>
#include <limits>

namespace platform {

bool FillSecureRandom(void* out, std::size_t size) {
  auto* at = static_cast<unsigned char*>(out);
  while (size > 0) {
    const ULONG n = static_cast<ULONG>(std::min<std::size_t>(size, std::numeric_limits<ULONG>::max()));
    if (::BCryptGenRandom(nullptr, at, n, BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0) return false;
    at += n;
    size -= n;
  }
  return true;
}

}  // namespace platform
