// What the Windows implementations of the facilities share: text between UTF-8 and the system's UTF-16, and
// system error codes as errno values. Compiled into Windows builds only; included by *_windows.cpp files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"

namespace platform::windows {

/// UTF-8 to UTF-16 (invalid sequences become U+FFFD).
std::wstring Widen(std::string_view text);
/// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD).
std::string Narrow(std::wstring_view text);

/// A command line split into the program's name and its arguments by the system's rules: blanks (space,
/// tab) separate outside quotes; 2n backslashes before a quote give n and the quote opens or closes a quoted
/// part, 2n+1 give n and a literal quote; other backslashes are literal; two quotes inside a quoted part
/// give one quote and end it. The name runs to its closing quote, or else to the first blank.
std::vector<std::wstring> SplitCommandLine(std::wstring_view line);

/// The path of the file or folder at `path` with every link resolved, without the "\\?\" prefix of long
/// paths where the plain path names the same file (SpeltAlike); `path` itself where the system's final
/// name opens another entry or none; nothing when it cannot be opened (GetLastError tells why).
std::optional<std::string> FinalPath(const std::string& path);

/// Whether the full path `plain`, without a device prefix, names what it spells: the system's reading of
/// it (GetFullPathNameW, which drops a final "." or blank of a name and maps a device's name) is the same
/// text.
bool SpeltAlike(std::wstring_view plain);

/// The errno value closest to a system error code (GetLastError), EINVAL for those without one.
int ErrnoOf(unsigned long code);
/// errs::FromErrno of the closest errno value; a code without one keeps the system's text and the code
/// ("<context>: <text> (system error N)"), with EINVAL as its errno value.
errs::Error FromSystemError(unsigned long code, std::string_view context);

}  // namespace platform::windows
