// The persistor's file-system steps over the system's file calls. Windows keeps the user's files private
// through the profile folder's access lists, not permission bits: owner-only needs no change, and a file
// is writable (0600) or read-only (0400).
#include <windows.h>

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

void MakeOwnerOnly(const std::string&) {}

}  // namespace configuration::files
