// Small file operations: existence test, whole-file read and regular-file copy.
#pragma once

#include <string>

#include "common/errs/errs.hpp"

namespace file_helpers {

/// True when the path's file information can be obtained (file, folder or anything else).
bool FileExists(const std::string& path);

/// The whole content of a file. Errors are errs::SystemError ("open <path>: ...", "read <path>: ...").
errs::Result<std::string> ReadFile(const std::string& path);

/// Copies a regular file, giving the destination the source's permission bits. A source that is
/// not a regular file fails with "<source> is not a regular file." and the destination is untouched.
errs::Result<> CopyFile(const std::string& src, const std::string& dest);

}  // namespace file_helpers
