// The Windows C library defines no errno value beyond those ErrnoText knows everywhere.
#include "common/errs/errno_table.hpp"

namespace errs::detail {

std::span<const ErrnoEntry> PlatformErrnoTexts() { return {}; }

}  // namespace errs::detail
