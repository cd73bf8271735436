// The locale names of the user's and the system's settings; Windows keeps no locale in the environment.
#include <windows.h>

#include "common/platform/locale.hpp"
#include "common/platform/windows.hpp"

namespace platform {

std::string LocaleName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  // The length counts the closing NUL; 0 is a failure.
  if (const int length = ::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH); length > 1) {
    return windows::Narrow(std::wstring_view(name, static_cast<size_t>(length - 1)));
  }
  if (const int length = ::GetSystemDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH); length > 1) {
    return windows::Narrow(std::wstring_view(name, static_cast<size_t>(length - 1)));
  }
  return "";
}

}  // namespace platform
