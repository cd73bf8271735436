// The persistor's file-system steps over the system's file calls. Windows keeps the user's files private
// through the profile folder's access lists, not permission bits: owner-only needs no change, and a file
// is writable (0600) or read-only (0400).
#include <windows.h>

#include <string_view>

#include "common/platform/windows.hpp"
#include "configuration/document_files.hpp"

namespace configuration::files {

namespace {

using platform::windows::Widen;

bool isLink(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

std::string ReplaceTarget(const std::string& path) {
  if (!isLink(::GetFileAttributesW(Widen(path).c_str()))) return path;
  return platform::windows::FinalPath(path).value_or(path);
}

std::optional<unsigned> FileMode(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0400U : 0600U;
}

void RemoveStaleFiles(const std::string& dir, const std::string& prefix, std::size_t extra) {
  const std::wstring folder = Widen(dir) + L"\\";
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileW((folder + Widen(prefix) + L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) { return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  const unsigned long long limit = ticks(now) - 60ULL * 10'000'000ULL;  // 100 ns ticks
  do {
    const std::string name = platform::windows::Narrow(entry.cFileName);
    if (name.size() != prefix.size() + extra || !name.starts_with(prefix)) continue;
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
    if (ticks(entry.ftLastWriteTime) >= limit) continue;
    ::DeleteFileW((folder + entry.cFileName).c_str());
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
}

Renamed RenameNoReplace(const std::string& from, const std::string& to) {
  if (::MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), 0)) return Renamed::Moved;
  const DWORD code = ::GetLastError();
  return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS ? Renamed::Taken : Renamed::Failed;
}

void MakeOwnerOnly(const std::string&) {}

}  // namespace configuration::files
