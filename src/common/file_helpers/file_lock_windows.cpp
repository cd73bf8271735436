// The file lock over LockFileEx. The lock file is opened to be deleted when its last handle closes, so it
// goes away with its holder; while it is being deleted it cannot be opened, and the next process waits
// for the new one.
#include <windows.h>

#include <algorithm>
#include <thread>

#include "common/file_helpers/file_lock.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/platform/windows.hpp"

namespace file_helpers {

namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

errs::Result<FileLock> FileLock::Acquire(const std::string& path, std::chrono::milliseconds wait) {
  const std::string lockPath = path + ".lock";
  const std::wstring wide = platform::windows::Widen(lockPath);
  const auto started = std::chrono::steady_clock::now();
  const auto deadline = started + wait;
  // Another program holding the lock file without sharing its deletion is waited for as a held document is.
  const auto heldDeadline = started + std::min(wait, std::chrono::milliseconds(kHeldFileWait));
  std::chrono::milliseconds pause{1};
  const auto waitMore = [&](std::chrono::steady_clock::time_point until) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(16));
    return true;
  };
  for (;;) {
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD code = ::GetLastError();
      if (code == ERROR_PATH_NOT_FOUND) return FileLock(lockPath, kNone);  // no folder
      // A lock file on its way out after its holder closed it; a folder in its place never goes away by
      // itself, so that fails at once.
      if (code == ERROR_ACCESS_DENIED) {
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!folder && waitMore(deadline)) continue;
      }
      if (code == ERROR_SHARING_VIOLATION && waitMore(heldDeadline)) continue;
      return errs::Fail(platform::windows::FromSystemError(code, "open " + lockPath));
    }
    OVERLAPPED whole{};
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
      return FileLock(lockPath, reinterpret_cast<std::intptr_t>(file));
    }
    const DWORD code = ::GetLastError();
    ::CloseHandle(file);
    if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) {
      return errs::Fail(platform::windows::FromSystemError(code, "lock " + lockPath));
    }
    if (!waitMore(deadline)) return errs::Fail("timed out waiting for the lock " + lockPath);
  }
}

void FileLock::release() {
  if (handle_ == kNone) return;
  // Closing the last handle deletes the file and lets the lock go.
  ::CloseHandle(handleOf(handle_));
  handle_ = kNone;
}

}  // namespace file_helpers
