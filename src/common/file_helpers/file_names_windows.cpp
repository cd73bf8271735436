// How Windows makes and finds the entry of a name: it creates no name holding ? * " < > |, and it finds an
// entry with a long name under its short (8.3) name too.
#include <windows.h>

#include "common/file_helpers/file_names.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/windows.hpp"

namespace file_helpers {

NamingSystem SystemNaming() { return NamingSystem::kWindows; }

bool NamesAnotherEntry(const std::string& folder, std::string_view name) {
  // A name with a fault of its own leads elsewhere ("..") or nowhere, and the search reads ? * " < > as
  // patterns: such a name is no other entry's.
  if (PlainNameFault(name) != NameFault::kNone) return false;
  const std::string path = folder.empty() ? std::string(name) : platform::Join({folder, name});
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(platform::windows::Widen(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  ::FindClose(search);
  const std::wstring asked = platform::windows::Widen(name);
  return ::CompareStringOrdinal(found.cFileName, -1, asked.c_str(), static_cast<int>(asked.size()), TRUE) != CSTR_EQUAL;
}

}  // namespace file_helpers
