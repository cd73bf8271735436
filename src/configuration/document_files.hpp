// What the disk persistor asks of the file system (document_files_posix.cpp, document_files_windows.cpp).
#pragma once

#include <optional>
#include <string>

namespace configuration::files {

/// The file a save replaces: what a symbolic link at `path` resolves to, so a linked document is
/// rewritten where it lives instead of the link being replaced; `path` itself otherwise.
std::string ReplaceTarget(const std::string& path);

/// The permission bits of the file at `path` (links followed); nothing when there is none.
std::optional<unsigned> FileMode(const std::string& path);

/// Gives a regular file at `path` (not one a link points to) owner-only permissions.
void MakeOwnerOnly(const std::string& path);

}  // namespace configuration::files
