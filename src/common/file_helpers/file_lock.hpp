// The exclusive lock that processes take on one shared file while they read and replace it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "common/errs/errs.hpp"

namespace file_helpers {

/// How long Acquire waits for a lock another process holds.
inline constexpr std::chrono::milliseconds kFileLockWait{30000};

/// An exclusive lock on one file, held through the lock file "<path>.lock" beside it, for as long as the
/// object lives. Processes that lock the same path take turns; within one process each lock object
/// excludes the others too. The lock file exists only while a lock is held (or its holder died), so a
/// folder keeps no trace of it. Move-only.
class FileLock {
 public:
  /// Waits until the lock on `path` is this process's, at most `wait`. A path whose folder does not
  /// exist gives a lock that holds nothing: no other process can have the file there either, and the
  /// write that follows fails on its own. Errors name the lock file ("open <path>.lock: ...", "timed out
  /// waiting for the lock <path>.lock"). Only a regular file or nothing may be at "<path>.lock": a device,
  /// a named pipe or a socket there is refused without being opened or removed ("<path>.lock is not a
  /// regular file.", a RefusedFileError), and so are a folder and a symbolic link (on POSIX).
  static errs::Result<FileLock> Acquire(const std::string& path, std::chrono::milliseconds wait = kFileLockWait);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  /// Whether the lock holds anything (false for a folder that does not exist).
  bool Held() const { return handle_ != kNone; }

 private:
  static constexpr std::intptr_t kNone = -1;
  FileLock(std::string lockPath, std::intptr_t handle) : lockPath_(std::move(lockPath)), handle_(handle) {}
  void release();

  std::string lockPath_;
  std::intptr_t handle_ = kNone;  // the platform's handle of the open lock file
};

}  // namespace file_helpers
