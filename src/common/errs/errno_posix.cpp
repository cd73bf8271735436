// The texts of errno values that the POSIX C libraries define and the Windows one does not.
#include <cerrno>

#include "common/errs/errno_table.hpp"

namespace errs::detail {

std::span<const ErrnoEntry> PlatformErrnoTexts() {
  static constexpr ErrnoEntry kTexts[] = {
      {EHOSTDOWN, "host is down"},
      {EDQUOT, "disk quota exceeded"},
  };
  return kTexts;
}

}  // namespace errs::detail
