// Small file operations: existence test, whole-file reads and regular-file copy.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "common/errs/errs.hpp"

namespace file_helpers {

/// True when the path's file information can be obtained (file, folder or anything else).
bool FileExists(const std::string& path);

/// The whole content of a file. Errors are errs::SystemError ("open <path>: ...", "read <path>: ...").
errs::Result<std::string> ReadFile(const std::string& path);

/// The largest file ReadUserFile reads by default: 16 MiB.
inline constexpr std::size_t kMaxUserFileSize = std::size_t{16} << 20;

/// A file that ReadUserFile refuses to read: not a regular file, or larger than the limit.
class RefusedFileError : public errs::ErrorBase {
 public:
  enum class Reason { NotRegular, TooLarge };
  RefusedFileError(Reason reason, std::string path, std::size_t limit)
      : reason_(reason), path_(std::move(path)), limit_(limit) {}
  /// "<path> is not a regular file." or "<path> is larger than 16 MiB." (the limit in MiB when whole,
  /// else in bytes).
  std::string Error() const override;
  Reason Why() const { return reason_; }
  const std::string& Path() const { return path_; }
  std::size_t Limit() const { return limit_; }

 private:
  Reason reason_;
  std::string path_;
  std::size_t limit_;
};

/// The whole content of a file that the user named (a flag value, an "@" argument, a template).
/// What is not a regular file (a folder, a named pipe, a device, a socket) is refused with a
/// RefusedFileError before anything is read, and so is a file of more than `limit` bytes, also one
/// that only grows past it while it is read. A named pipe never makes the open wait for a writer.
/// Other failures are errs::SystemError as for ReadFile.
errs::Result<std::string> ReadUserFile(const std::string& path, std::size_t limit = kMaxUserFileSize);

/// Copies a regular file, giving the destination the source's permission bits. A source that is
/// not a regular file fails with "<source> is not a regular file." and the destination is untouched.
errs::Result<> CopyFile(const std::string& src, const std::string& dest);

}  // namespace file_helpers
