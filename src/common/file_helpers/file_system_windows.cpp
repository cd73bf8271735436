// The file-system calls over the system's wide-character file calls and the C runtime's descriptors.
// Windows has one permission bit of its own, read-only; folders are private to their owner already.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#include <aclapi.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <thread>
#include <vector>

#include "common/file_helpers/file_system.hpp"
#include "common/file_helpers/temp_name.hpp"
#include "common/platform/windows.hpp"

namespace file_helpers {
namespace {

using platform::windows::Widen;

// Sets errno and returns false in one expression, so that a call can be written as `done ||
// failWith(::GetLastError())`. The last error has to be read before another system call overwrites
// it.
bool failWith(DWORD code) {
  errno = platform::windows::ErrnoOf(code);
  return false;
}

// Tries fresh names for the pattern's last six characters until `make` succeeds or fails for another
// reason than an existing name.
template <typename Make>
bool makeUnique(std::string& pattern, std::size_t suffixLength, Make make) {
  // The size test comes first, as the subtraction in the compare would otherwise wrap round. For
  // "a-XXXXXX.tmp" with a suffix of 4, the compare starts at 12 - 4 - 6 = 2, the stem is "a-" and
  // the suffix ".tmp".
  if (pattern.size() < 6 + suffixLength || pattern.compare(pattern.size() - suffixLength - 6, 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return false;
  }
  const std::string stem = pattern.substr(0, pattern.size() - suffixLength - 6);
  const std::string suffix = pattern.substr(pattern.size() - suffixLength);
  // When all hundred names are taken, errno still holds the EEXIST of the last attempt.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = stem + detail::RandomTempSuffix() + suffix;
    // `make` must leave errno set when it fails: EEXIST leads to another name, anything else ends
    // the search. The pattern is overwritten on success alone, so a failed call leaves the
    // caller's text as it was.
    if (make(Widen(name))) {
      pattern = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

// An entry whose attributes cannot be read, for want of access too, counts as Missing. The reparse
// test must precede the folder test, since a junction carries both attributes and would otherwise
// pass for a real folder.
EntryKind EntryAt(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::Missing;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryKind::Link;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::Folder;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryKind::Other;
  return EntryKind::File;
}

std::optional<unsigned> PermissionsAt(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  const unsigned owner = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0700 : 0600;
  // Clearing 0200 turns 0700 into 0500 for a read-only folder and 0600 into 0400 for a read-only
  // file.
  return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? owner & ~0200U : owner;
}

std::optional<std::chrono::system_clock::time_point> ModifiedAt(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  // 100-nanosecond ticks since 1601-01-01.
  const unsigned long long ticks =
      (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  constexpr unsigned long long kUnixEpochTicks = 116444736000000000ULL;
  // Signed, so that a time before 1970 comes out negative. A tick count of 116444736010000000
  // leaves 10000000, which times 100 is 1000000000 nanoseconds: one second after the epoch.
  const long long sinceEpoch = static_cast<long long>(ticks) - static_cast<long long>(kUnixEpochTicks);
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(sinceEpoch * 100)));
}

bool MakeUniqueFolder(std::string& pattern) {
  return makeUnique(pattern, 0, [](const std::wstring& name) {
    return ::CreateDirectoryW(name.c_str(), nullptr) != 0 || failWith(::GetLastError());
  });
}

// The result of makeUnique is not needed: fd stays -1 when the pattern is refused, and a failed
// _wopen sets it to -1 again. _wopen sets errno itself, so failWith has no part here.
int MakeUniqueFile(std::string& pattern, std::size_t suffixLength) {
  int fd = -1;
  makeUnique(pattern, suffixLength, [&fd](const std::wstring& name) {
    fd = ::_wopen(name.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    return fd >= 0;
  });
  return fd;
}

std::string TempFolder() {
  // A folder longer than MAX_PATH characters is read whole: the call gives the room it needs.
  std::wstring folder(MAX_PATH + 1, L'\0');
  DWORD length = ::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
  // On success the call returns the length without the final NUL, and for a buffer too small the
  // size needed with it. A length equal to the buffer's size therefore already means too small.
  if (length >= folder.size()) {
    folder.resize(length);
    length = ::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
  }
  // Checked again after the second call, since the folder's name may have grown between the two;
  // the working folder then stands in.
  if (length == 0 || length >= folder.size()) return ".";
  // The limit of three characters keeps a drive's root whole: "C:\Temp\" becomes "C:\Temp", but
  // "C:\" stays, as "C:" would mean the drive's current folder.
  std::wstring_view path(folder.data(), length);
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.remove_suffix(1);
  return platform::windows::Narrow(path);
}

bool MakeFolder(const std::string& path, unsigned) {
  return ::CreateDirectoryW(Widen(path).c_str(), nullptr) != 0 || failWith(::GetLastError());
}

bool SetMode(const std::string& path, unsigned mode) {
  // The owner's write bit alone decides: 0644 makes the file writable, 0444 and 0500 make it
  // read-only.
  return ::_wchmod(Widen(path).c_str(), (mode & 0200) != 0 ? _S_IREAD | _S_IWRITE : _S_IREAD) == 0;
}

bool RemoveFile(const std::string& path) { return ::DeleteFileW(Widen(path).c_str()) != 0 || failWith(::GetLastError()); }

namespace {

// RemoveTree over the wide path: a system error code, ERROR_SUCCESS when all is gone.
DWORD removeTree(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    // An entry that is already gone, or whose parent folder is, counts as removed.
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? ERROR_SUCCESS : code;
  }
  // Windows refuses to delete a read-only entry. The result is ignored, because a failure here
  // shows in the deletion that follows.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) ::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ::DeleteFileW(path.c_str()) ? ERROR_SUCCESS : ::GetLastError();
  DWORD failed = ERROR_SUCCESS;
  // A link to a folder (or a junction) is removed as the entry it is, its target left alone.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring_view name = entry.cFileName;
        // Every folder lists itself and its parent. Following them would never end, and would
        // delete outside the tree.
        if (name == L"." || name == L"..") continue;
        // A failure does not stop the loop: the other entries are still removed, and the first
        // error is the one reported.
        if (const DWORD code = removeTree(path + L"\\" + entry.cFileName); code != ERROR_SUCCESS && failed == ERROR_SUCCESS) {
          failed = code;
        }
      } while (::FindNextFileW(search, &entry));
      ::FindClose(search);
    }
  }
  // With an entry left inside, this fails as well, because the folder is not empty. The earlier
  // code is kept, since it tells the real cause.
  if (!::RemoveDirectoryW(path.c_str()) && failed == ERROR_SUCCESS) failed = ::GetLastError();
  return failed;
}

}  // namespace

bool RemoveTree(const std::string& path) {
  const DWORD code = removeTree(Widen(path));
  return code == ERROR_SUCCESS || failWith(code);
}

bool RenameFile(const std::string& from, const std::string& to) {
  // Write-through makes the call return after the move has reached the disk. Copying is not
  // allowed for, so a move to another volume fails.
  return ::MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0 ||
         failWith(::GetLastError());
}

bool RenameFolder(const std::string& from, const std::string& to) {
  const std::wstring source = Widen(from);
  const std::wstring target = Widen(to);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  std::chrono::milliseconds pause{2};
  for (;;) {
    // Without the replace flag a file at the target makes the move fail instead of being
    // overwritten.
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD code = ::GetLastError();
    // A file open inside the folder denies its rename for as long as it stays open.
    const bool held = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION;
    const auto now = std::chrono::steady_clock::now();
    // Looked up before the retry is decided, since a folder at the target can also be reported as
    // access denied and would be waited for in vain. `code` was saved above because this call may
    // change the last error.
    if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) return failWith(ERROR_ALREADY_EXISTS);
    if (!held || now >= deadline) return failWith(code);
    // The pauses run 2, 4, 8, 16, 32 and then 50 milliseconds. The last is cut to end at the
    // deadline, after which one more attempt is made.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

bool OwnedByUser(const std::string& path) {
  // Backup semantics are needed to open a folder at all, and the reparse flag opens a link itself
  // instead of its target. READ_CONTROL is enough to read the owner.
  const HANDLE entry = ::CreateFileW(Widen(path).c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (entry == INVALID_HANDLE_VALUE) return failWith(::GetLastError());
  // `owner` will point into `descriptor`, which must therefore not be freed until the comparisons
  // are done.
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD read = ::GetSecurityInfo(entry, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                       nullptr, &descriptor);
  ::CloseHandle(entry);
  if (read != ERROR_SUCCESS) return failWith(read);
  bool mine = false;
  HANDLE token = nullptr;
  if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    // The user, and the owner of what the process makes (an elevated administrator's is its group).
    for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
      // The first query has no buffer and fails by design, giving the size needed. A kind that
      // cannot be read is skipped, and the other one can still match.
      DWORD size = 0;
      ::GetTokenInformation(token, kind, nullptr, 0, &size);
      std::vector<unsigned char> buffer(size);
      if (size == 0 || !::GetTokenInformation(token, kind, buffer.data(), size, &size)) continue;
      const PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                         : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
      mine = mine || ::EqualSid(owner, sid) != 0;
    }
    ::CloseHandle(token);
  }
  ::LocalFree(descriptor);
  return mine;
}

bool FolderWritable(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return failWith(::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

int OpenFile(const std::string& path, OpenFor how, unsigned mode) {
  const int permission = (mode & 0200) != 0 ? _S_IREAD | _S_IWRITE : _S_IREAD;
  const std::wstring wide = Widen(path);
  switch (how) {
    case OpenFor::Read: {
      // Every sharing, deletion's too: a reader never stops another process's save, which renames its new
      // copy over the file.
      const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        failWith(::GetLastError());
        return -1;
      }
      // On success the descriptor owns the handle, and closing it closes both. On failure the
      // handle is still ours to close.
      const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
      if (fd < 0) ::CloseHandle(file);
      return fd;
    }
    case OpenFor::Append:
      // Binary mode keeps the C runtime from turning "\n" into "\r\n". The permission matters just
      // when the call creates the file.
      return ::_wopen(wide.c_str(), _O_RDWR | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT, permission);
    case OpenFor::CreateNew:
      return ::_wopen(wide.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, permission);
  }
  errno = EINVAL;
  return -1;
}

namespace {

// A path in the system's name space of pipes: "\\.\pipe\name", either slash, any letter case.
bool namesPipe(std::string_view path) {
  constexpr std::string_view kSpace = R"(\\.\pipe\)";
  // The bare prefix, nine characters with no name after it, is no pipe. "//./PIPE/log" is one: its
  // slashes are turned and its letters lowered before they are compared.
  if (path.size() <= kSpace.size()) return false;
  for (std::size_t i = 0; i < kSpace.size(); ++i) {
    const char c = path[i] == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(path[i])));
    if (c != kSpace[i]) return false;
  }
  return true;
}

}  // namespace

int OpenToAppend(const std::string& path, unsigned mode) {
  if (!namesPipe(path)) return OpenFile(path, OpenFor::Append, mode);
  // Writing only: a pipe its reader made for reading refuses a client that asks to read too. The open never
  // waits: a pipe without a free instance fails at once (ERROR_PIPE_BUSY), as one no one made does.
  const HANDLE pipe = ::CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    failWith(::GetLastError());
    return -1;
  }
  // The descriptor takes over the handle here too, so CloseFile ends the connection to the pipe.
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(pipe), _O_WRONLY | _O_BINARY);
  if (fd < 0) ::CloseHandle(pipe);
  return fd;
}

long ReadSome(int fd, char* buffer, std::size_t size) {
  // The cap keeps the size within _read's unsigned argument and the count within its int result. A
  // request for 3 GiB yields 1073741824 bytes at most, so a short count does not mean the end; 0
  // does.
  return ::_read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(size, 1U << 30)));
}

bool CloseFile(int fd) { return ::_close(fd) == 0; }

}  // namespace file_helpers
