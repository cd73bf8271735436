// Operating-system specifics: executable suffix, platform name, the user's home folder, paths, folders.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace platform {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

/// Appended to an executable's name: "" on Linux, ".exe" on Windows.
std::string_view ExecutableSuffix();

/// The platform name of this build as repository indexes list it: "linux64" (Linux on x86-64),
/// "win64" (Windows on x86-64); "" for builds that have no name of their own.
std::string_view PlatformName();

/// The operating system's word: "windows", "linux" or "darwin".
std::string_view OSName();

/// The processor's word: "amd64", "arm64", "386", or "unknown".
std::string_view ArchName();

/// The user's home folder: HOMEDRIVE immediately followed by HOMEPATH when that text is not
/// empty, else USERPROFILE (possibly empty); on Linux an empty USERPROFILE gives HOME.
std::string UserHomeDir();

/// Lexical clean: one separator between parts (on Windows a slash is a separator too and becomes the
/// backslash), "." parts dropped, "a/.." pairs resolved, ".." above the root dropped, no trailing
/// separator but the root's; "" gives ".". On Windows a drive ("C:"), share ("\\server\share") or device
/// ("\\?\C:") volume stays the root it is, and ".." never climbs above it; a share is always rooted.
std::string Clean(std::string_view path);

/// The length of the volume a Windows path starts with, which ".." never leaves and which is no folder to
/// make: a drive ("C:"), a share ("\\server\share"), or a device path ("\\?\C:", "\\.\pipe",
/// "\\?\UNC\server\share"); 0 for none and on systems without volumes.
size_t VolumeLength(std::string_view path);

/// Joins the non-empty parts with the separator and cleans the result; "" when all are empty.
std::string Join(std::initializer_list<std::string_view> parts);

/// Everything but the last element, cleaned ("." for a bare name).
std::string Dir(std::string_view path);

/// Creates a folder and any missing ancestors with `mode`; an existing folder is fine,
/// anything else of that name is an error.
errs::Result<> MkdirAll(const std::string& path, unsigned mode);

}  // namespace platform
