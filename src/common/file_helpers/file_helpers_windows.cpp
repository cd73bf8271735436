// Small file operations over the C runtime's descriptors and the system's file calls. Windows has one
// permission bit of its own, read-only: a mode without the owner's write bit makes a read-only file.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_names.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/file_helpers/prepared_save.hpp"
#include "common/file_helpers/temp_name.hpp"
#include "common/platform/windows.hpp"

// <windows.h> makes CopyFile a macro for its own call; the one defined here is file_helpers::CopyFile.
#undef CopyFile

namespace file_helpers {

namespace {

using platform::windows::Widen;

class fdCloser {
 public:
  explicit fdCloser(int fd) : fd_(fd) {}
  ~fdCloser() {
    if (fd_ >= 0) ::_close(fd_);
  }
  fdCloser(const fdCloser&) = delete;
  fdCloser& operator=(const fdCloser&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

int openRead(const std::string& path) { return OpenFile(path, OpenFor::Read); }

// A folder cannot be opened for reading here at all (access denied), so it is told apart by its attributes.
bool isFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

errs::Result<> copyBytes(int from, int to, const std::string& src, const std::string& dest) {
  char buffer[64 * 1024];
  for (;;) {
    const int got = ::_read(from, buffer, sizeof buffer);
    if (got == 0) return {};
    if (got < 0) return errs::Fail(errs::FromErrno(errno, "read " + src));
    if (auto put = WriteAll(to, std::string_view(buffer, static_cast<size_t>(got)), dest); !put) return put;
  }
}

bool isSlash(char c) { return c == '\\' || c == '/'; }

using detail::Filler;

// How long a replace waits for another process that holds the target open without sharing its deletion.
constexpr std::chrono::milliseconds kReplaceBudget = kHeldFileWait;

// Opens `path` for reading as the client's readers do, sharing everything: it opens only while every
// other holder of the file shares its reading, and while it stays open no one opens the file without that.
HANDLE openShared(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Renames `from` over `to`, written through. The system refuses to rename over a file that is open
// anywhere; one whose holders all share its reading and deletion, as the client's own readers do (a file
// this run could read), can still be renamed, so it is moved aside to a name under `prefix` first, held
// open meanwhile so that no holder without that sharing comes in between, the new file takes its place and
// the old one is deleted (it goes when its last reader closes it). A file held without read sharing is
// never moved aside: its bytes are none this run read. On a sharing violation or denied access (what a
// target held without that sharing gives) it tries again, with growing pauses, within kReplaceBudget.
// The system's error code otherwise.
DWORD moveOver(const std::wstring& from, const std::wstring& to, const std::string& prefix) {
  const auto deadline = std::chrono::steady_clock::now() + kReplaceBudget;
  std::chrono::milliseconds pause{2};
  for (;;) {
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return ERROR_SUCCESS;
    DWORD code = ::GetLastError();
    if (code != ERROR_SHARING_VIOLATION && code != ERROR_ACCESS_DENIED) return code;
    if (const HANDLE held = openShared(to); held != INVALID_HANDLE_VALUE) {
      const std::wstring aside = Widen(prefix + detail::RandomTempSuffix());
      const bool movedAside = ::MoveFileExW(to.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
      if (!movedAside) code = ::GetLastError();
      ::CloseHandle(held);
      if (movedAside) {
        if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
          ::DeleteFileW(aside.c_str());
          return ERROR_SUCCESS;
        }
        code = ::GetLastError();
        ::MoveFileExW(aside.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH);
        return code;
      }
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return code;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

// Opens the file `path` for deletion, sharing everything, as its rename will: it opens only while every
// holder of the file shares its deletion, and while it stays open no one opens the file without that. On a
// sharing violation or denied access (a holder without that sharing) it tries again, with growing pauses,
// within kReplaceBudget. The handle, or INVALID_HANDLE_VALUE with the system's error code in `code`.
HANDLE holdForRename(const std::wstring& path, DWORD& code) {
  const auto deadline = std::chrono::steady_clock::now() + kReplaceBudget;
  std::chrono::milliseconds pause{2};
  for (;;) {
    const HANDLE held = ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (held != INVALID_HANDLE_VALUE) return held;
    code = ::GetLastError();
    if (code != ERROR_SHARING_VIOLATION && code != ERROR_ACCESS_DENIED) return held;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return held;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

// Creates the new file `path` for writing, as a descriptor that child processes do not inherit; -1 with
// errno set on failure. It shares deletion too, so that the end-signal removals can remove it while it is
// written; the file goes when its descriptor closes, at the latest as the process ends.
int createTemp(const std::wstring& path) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    errno = platform::windows::ErrnoOf(::GetLastError());
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd < 0) ::CloseHandle(file);
  return fd;
}

// Removes a new file that is not to be kept, read-only or not.
void removeTemp(const std::string& path) {
  const std::wstring wide = Widen(path);
  ::_wchmod(wide.c_str(), _S_IREAD | _S_IWRITE);
  ::DeleteFileW(wide.c_str());
}

errs::Result<PreparedFile> prepareWith(const std::string& path, const AtomicWrite& how, const Filler& fill);

errs::Result<> replaceWith(const std::string& path, const AtomicWrite& how, const Filler& fill) {
  auto prepared = prepareWith(path, how, fill);
  if (!prepared) return errs::Fail(prepared.error());
  return prepared->Commit();
}

}  // namespace

struct preparedAccess {
  static PreparedFile make(std::string temp, std::string target, std::string prefix, EndRemoval removal,
                           bool clearReadOnly, HANDLE held) {
    PreparedFile file;
    file.temp_ = std::move(temp);
    file.target_ = std::move(target);
    file.prefix_ = std::move(prefix);
    file.removal_ = std::move(removal);
    file.clearReadOnly_ = clearReadOnly;
    file.held_ = held;
    return file;
  }
  static void release(PreparedFile& file) {
    if (file.held_ != nullptr) ::CloseHandle(static_cast<HANDLE>(file.held_));
    file.held_ = nullptr;
  }
};

namespace {

// The new copy of the regular file (or nothing) at `path`, written, synced and closed beside it.
errs::Result<PreparedFile> prepareWith(const std::string& path, const AtomicWrite& how, const Filler& fill) {
  std::size_t slash = path.size();
  while (slash > 0 && !isSlash(path[slash - 1])) --slash;
  const std::string folder = path.substr(0, slash);
  const std::string name = path.substr(slash);
  if (name.empty()) return errs::Fail(errs::FromErrno(EISDIR, "open " + path));

  const std::wstring target = Widen(path);
  unsigned mode = how.mode & 0777;
  const DWORD existing = ::GetFileAttributesW(target.c_str());
  // A save renames only over a regular file or nothing: never over a folder, a link (the link itself would
  // go) or a device.
  constexpr DWORD kNotRegular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  if ((existing != INVALID_FILE_ATTRIBUTES && (existing & kNotRegular) != 0) || NamesADevice(name)) {
    return errs::Fail(errs::Make<RefusedFileError>(RefusedFileError::Reason::NotRegular, path, 0));
  }
  const bool existingFile = existing != INVALID_FILE_ATTRIBUTES;
  if (existingFile && (existing & FILE_ATTRIBUTE_READONLY) != 0) {
    if (!how.replaceReadOnly) return errs::Fail(errs::FromErrno(EACCES, "open " + path));
    if (how.keepExistingMode) mode = 0444;
  } else if (existingFile && how.keepExistingMode) {
    mode = 0666;
  }

  const std::string prefix = folder + AtomicTempPrefix(name, how.tempTag);
  std::string temp;
  int fd = -1;
  int failed = EINTR;  // what an end signal before the making gives
  EndRemoval removal = EndRemoval::Made(
      [&] {
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
          temp = prefix + detail::RandomTempSuffix();
          fd = createTemp(Widen(temp));
          if (fd < 0 && errno != EEXIST) break;
        }
        failed = errno;
        return fd >= 0 ? temp : std::string();
      },
      how.afterEndSignal);
  if (fd < 0) return errs::Fail(errs::FromErrno(failed, "open " + path));

  const std::wstring wideTemp = Widen(temp);
  auto fail = [&](errs::Error err) {
    if (fd >= 0) ::_close(fd);
    removeTemp(temp);
    removal = {};
    return errs::Fail(std::move(err));
  };
  auto failErrno = [&](const std::string& what) { return fail(errs::FromErrno(errno, what)); };
  if (auto filled = fill(fd, path); !filled) return fail(filled.error());
  const auto unwritten = [&](const std::string& what) {
    return fail(errs::Make<UnwrittenBytesError>(errs::FromErrno(errno, what)));
  };
  if (::_commit(fd) != 0) return unwritten("sync " + path);
  const int closing = fd;
  fd = -1;
  if (::_close(closing) != 0) return unwritten("close " + path);
  // The read-only bit goes on after the last write; a read-only file in the way is cleared at the rename.
  if ((mode & 0200) == 0 && ::_wchmod(wideTemp.c_str(), _S_IREAD) != 0) return failErrno("chmod " + path);
  // The rename must be able to happen before anything is renamed: the file in the way is held for it.
  HANDLE held = nullptr;
  if (existingFile) {
    DWORD code = ERROR_SUCCESS;
    held = holdForRename(target, code);
    if (held == INVALID_HANDLE_VALUE) {
      return fail(platform::windows::FromSystemError(code, "rename " + path));
    }
  }
  return preparedAccess::make(temp, path, prefix, std::move(removal),
                              existingFile && (existing & FILE_ATTRIBUTE_READONLY) != 0, held);
}

// Whether the open descriptor is a regular file, and its size.
errs::Result<std::uint64_t> regularSize(int fd, const std::string& path, bool& regular) {
  struct _stat64 info {};
  if (::_fstat64(fd, &info) != 0) return errs::Fail(errs::FromErrno(errno, "stat " + path));
  regular = (info.st_mode & _S_IFMT) == _S_IFREG;
  return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace

// No signal on this system: a pipe whose reader has gone fails the write with EPIPE either way.
int WriteFully(int fd, std::string_view bytes, BrokenPipe) {
  while (!bytes.empty()) {
    const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1U << 30));
    const int put = ::_write(fd, bytes.data(), chunk);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

errs::Result<> PreparedFile::Commit() {
  if (temp_.empty()) return errs::Fail(errs::FromErrno(ENOENT, "rename " + target_));
  const std::wstring target = Widen(target_);
  if (clearReadOnly_) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) ::SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  // Renamed, or removed when the rename fails, while no end signal has been taken.
  DWORD code = ERROR_OPERATION_ABORTED;
  const bool kept = removal_.KeepWith([&] {
    code = moveOver(Widen(temp_), target, prefix_);
    preparedAccess::release(*this);
    if (code != ERROR_SUCCESS) removeTemp(temp_);
    temp_.clear();
  });
  if (!kept) {
    discard();
    return errs::Fail(errs::FromErrno(EINTR, "rename " + target_));
  }
  if (code != ERROR_SUCCESS) {
    discard();
    return errs::Fail(platform::windows::FromSystemError(code, "rename " + target_));
  }
  return {};
}

void PreparedFile::discard() {
  preparedAccess::release(*this);
  if (!temp_.empty()) removeTemp(temp_);
  temp_.clear();
  removal_ = {};
}

errs::Result<PreparedFile> detail::PrepareFilled(const std::string& path, const AtomicWrite& how, const Filler& fill) {
  return prepareWith(path, how, fill);
}

errs::Result<> WriteFileAtomic(const std::string& path, std::string_view bytes, const AtomicWrite& how) {
  return replaceWith(path, how, [&](int fd, const std::string& shown) -> errs::Result<> {
    auto written = WriteAll(fd, bytes, shown);
    if (!written) return errs::Fail(errs::Make<UnwrittenBytesError>(written.error()));
    return {};
  });
}

errs::Result<int> detail::OpenUserFile(const std::string& path, std::uint64_t limit, std::uint64_t& size) {
  const auto refuse = [&](RefusedFileError::Reason reason) {
    return errs::Fail(errs::Make<RefusedFileError>(reason, path, static_cast<std::size_t>(limit)));
  };
  // While another process renames its new copy over the file, opening it is denied for a moment: tried
  // again, with growing pauses, within kReplaceBudget.
  const auto deadline = std::chrono::steady_clock::now() + kReplaceBudget;
  std::chrono::milliseconds pause{2};
  int fd = openRead(path);
  while (fd < 0 && errno == EACCES && !isFolder(path) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
    fd = openRead(path);
  }
  if (fd < 0 && isFolder(path)) return refuse(RefusedFileError::Reason::NotRegular);
  if (fd < 0) return errs::Fail(errs::FromErrno(errno, "open " + path));
  fdCloser in(fd);
  bool regular = false;
  auto known = regularSize(in.get(), path, regular);
  if (!known) return errs::Fail(known.error());
  if (!regular) return refuse(RefusedFileError::Reason::NotRegular);
  if (*known > limit) return refuse(RefusedFileError::Reason::TooLarge);
  size = *known;
  return in.release();
}

errs::Result<> ReadFileParts(const std::string& path,
                             const std::function<void(std::uint64_t size, const PartReader& read)>& use) {
  std::uint64_t size = 0;
  auto opened = detail::OpenUserFile(path, UINT64_MAX, size);
  if (!opened) return errs::Fail(opened.error());
  fdCloser in(*opened);
  const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(in.get()));
  const PartReader read = [file](std::uint64_t offset, std::span<unsigned char> into) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xffffffffU);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    return into.size() <= MAXDWORD &&
           ::ReadFile(file, into.data(), static_cast<DWORD>(into.size()), &got, &at) && got == into.size();
  };
  use(size, read);
  return {};
}

bool FileExists(const std::string& path) { return ::GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

errs::Result<> CopyFile(const std::string& src, const std::string& dest) {
  fdCloser in(openRead(src));
  if (in.get() < 0 && isFolder(src)) return errs::Fail(src + " is not a regular file.");
  if (in.get() < 0) return errs::Fail(errs::FromErrno(errno, "open " + src));
  bool regular = false;
  if (auto size = regularSize(in.get(), src, regular); !size) return errs::Fail(size.error());
  if (!regular) return errs::Fail(src + " is not a regular file.");
  const DWORD attributes = ::GetFileAttributesW(Widen(src).c_str());
  AtomicWrite how;
  how.mode = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  return replaceWith(dest, how, [&](int fd, const std::string& shown) { return copyBytes(in.get(), fd, src, shown); });
}

}  // namespace file_helpers
