// The prepared save each system writes (file_helpers_posix.cpp, file_helpers_windows.cpp), under the
// prepares that file_helpers.cpp writes once.
#pragma once

#include <functional>
#include <string>

#include "common/file_helpers/file_helpers.hpp"

namespace file_helpers::detail {

/// Fills the open new copy of a file; `shown` is the file its errors name.
using Filler = std::function<errs::Result<>(int fd, const std::string& shown)>;

/// PrepareFileAtomic with the new copy's bytes written by `fill`: only a regular file or nothing is
/// replaced, never a device or a pipe written in place.
errs::Result<PreparedFile> PrepareFilled(const std::string& path, const AtomicWrite& how, const Filler& fill);

}  // namespace file_helpers::detail
