// What the Windows implementations of the facilities share: text between UTF-8 and the system's UTF-16, and
// system error codes as errno values. Compiled into Windows builds only; included by *_windows.cpp files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace platform::windows {

/// UTF-8 to UTF-16 (invalid sequences become U+FFFD).
std::wstring Widen(std::string_view text);
/// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD).
std::string Narrow(std::wstring_view text);

/// The path of the file or folder at `path` with every link resolved, without the "\\?\" prefix of long
/// paths; nothing when it cannot be opened (GetLastError tells why).
std::optional<std::string> FinalPath(const std::string& path);

/// The errno value closest to a system error code (GetLastError), EINVAL for those without one.
int ErrnoOf(unsigned long code);
/// errs::FromErrno of the closest errno value; a code without one keeps the system's text and the code
/// ("<context>: <text> (system error N)"), with EINVAL as its errno value.
errs::Error FromSystemError(unsigned long code, std::string_view context);

}  // namespace platform::windows
