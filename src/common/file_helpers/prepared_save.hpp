// What each system writes (file_helpers_posix.cpp, file_helpers_windows.cpp) under what file_helpers.cpp
// writes once: the prepared save under the prepares, the user file's opening under its reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/file_helpers/file_helpers.hpp"

namespace file_helpers::detail {

/// Fills the open new copy of a file; `shown` is the file its errors name.
using Filler = std::function<errs::Result<>(int fd, const std::string& shown)>;

/// PrepareFileAtomic with the new copy's bytes written by `fill`: only a regular file or nothing is
/// replaced, never a device or a pipe written in place.
errs::Result<PreparedFile> PrepareFilled(const std::string& path, const AtomicWrite& how, const Filler& fill);

/// Opens the file at `path` for reading as the user-file reads do: what is not a regular file, or is larger
/// than `limit`, is refused. A descriptor that CloseFile closes; the file's size in `size`.
errs::Result<int> OpenUserFile(const std::string& path, std::uint64_t limit, std::uint64_t& size);

}  // namespace file_helpers::detail
