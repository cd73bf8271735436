// UTF-8 and UTF-16 conversions and system error codes for the Windows implementations.
#include "common/platform/windows.hpp"

#include <windows.h>

#include <cerrno>

namespace platform::windows {

std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), length);
  return out;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

namespace {

HANDLE openEntry(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Whether `path` opens the entry `file` is open on (its volume and its index there).
bool namesTheEntry(const std::wstring& path, HANDLE file) {
  const HANDLE other = openEntry(path);
  if (other == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION mine{};
  BY_HANDLE_FILE_INFORMATION theirs{};
  const bool same = ::GetFileInformationByHandle(file, &mine) && ::GetFileInformationByHandle(other, &theirs) &&
                    mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber &&
                    mine.nFileIndexHigh == theirs.nFileIndexHigh && mine.nFileIndexLow == theirs.nFileIndexLow;
  ::CloseHandle(other);
  return same;
}

}  // namespace

std::optional<std::string> FinalPath(const std::string& path) {
  const HANDLE file = openEntry(Widen(path));
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD n = 0;
  for (;;) {
    n = ::GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (n == 0 || n < buffer.size()) break;
    buffer.resize(n);
  }
  const DWORD code = ::GetLastError();
  if (n == 0) {
    ::CloseHandle(file);
    ::SetLastError(code);
    return std::nullopt;
  }
  buffer.resize(n);
  // A final name that opens another entry (or none: Wine drops a final "." of a name) is no spelling of
  // this one: the path stays as it was given.
  const bool same = namesTheEntry(buffer, file);
  ::CloseHandle(file);
  if (!same) return path;
  std::wstring plain = buffer;
  if (plain.starts_with(L"\\\\?\\UNC\\")) {
    plain = L"\\\\" + plain.substr(8);
  } else if (plain.starts_with(L"\\\\?\\")) {
    plain.erase(0, 4);
  }
  // The prefix stays where the plain spelling names another file: a name ending in "." or a blank
  // (which the system drops), a device's name.
  return Narrow(SpeltAlike(plain) ? plain : buffer);
}

bool SpeltAlike(std::wstring_view plain) {
  const std::wstring path(plain);
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size != path.size() + 1) return false;
  std::wstring full(size, L'\0');
  return ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr) == path.size() && full.compare(0, path.size(), path) == 0;
}

namespace {

constexpr int kNoErrno = -1;

int mappedErrno(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_BAD_EXE_FORMAT:
      return ENOEXEC;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_NOT_SUPPORTED:
      return ENOTSUP;
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    default:
      return kNoErrno;
  }
}

// The system's own English text of a code without an errno value, and the code itself.
std::string systemText(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = n != 0 ? Narrow(std::wstring_view(buffer, n)) : std::string();
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == '.' || text.back() == ' ')) {
    text.pop_back();
  }
  const std::string number = "system error " + std::to_string(code);
  return text.empty() ? number : text + " (" + number + ")";
}

}  // namespace

int ErrnoOf(unsigned long code) {
  const int mapped = mappedErrno(code);
  return mapped == kNoErrno ? EINVAL : mapped;
}

errs::Error FromSystemError(unsigned long code, std::string_view context) {
  const int mapped = mappedErrno(code);
  if (mapped != kNoErrno) return errs::FromErrno(mapped, context);
  std::string text(context);
  if (!text.empty()) text += ": ";
  text += systemText(code);
  return errs::Make<errs::SystemError>(std::move(text), EINVAL);
}

}  // namespace platform::windows
