// The errno texts that only some C libraries have a value for (errno_posix.cpp, errno_windows.cpp).
#pragma once

#include <span>

namespace errs::detail {

struct ErrnoEntry {
  int code;
  const char* text;
};

/// The texts of this C library's errno values beyond those every one defines; ErrnoText reads them after
/// its own table.
std::span<const ErrnoEntry> PlatformErrnoTexts();

}  // namespace errs::detail
