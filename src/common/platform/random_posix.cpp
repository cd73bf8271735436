// The kernel's random source (getrandom, the same pool as /dev/urandom once it is initialised).
#include "common/platform/random.hpp"

#include <sys/random.h>

#include <cerrno>

namespace platform {

bool FillSecureRandom(void* out, std::size_t size) {
  auto* at = static_cast<unsigned char*>(out);
  while (size > 0) {
    const ssize_t got = ::getrandom(at, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace platform
