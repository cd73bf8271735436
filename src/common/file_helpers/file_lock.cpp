// What the file locks of every system share: moving and ending a lock; taking and letting go of one is
// file_lock_<os>.cpp's.
#include "common/file_helpers/file_lock.hpp"

namespace file_helpers {

FileLock::FileLock(FileLock&& other) noexcept : lockPath_(std::move(other.lockPath_)), handle_(other.handle_) {
  other.handle_ = kNone;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    lockPath_ = std::move(other.lockPath_);
    handle_ = other.handle_;
    other.handle_ = kNone;
  }
  return *this;
}

FileLock::~FileLock() { release(); }

}  // namespace file_helpers
