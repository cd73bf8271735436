// What the disk persistor asks of the file system (document_files_posix.cpp, document_files_windows.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace configuration::files {

/// The file a save replaces: what a symbolic link at `path` resolves to, so a linked document is
/// rewritten where it lives instead of the link being replaced; `path` itself otherwise.
std::string ReplaceTarget(const std::string& path);

/// The permission bits of the file at `path` (links followed); nothing when there is none.
std::optional<unsigned> FileMode(const std::string& path);

/// Removes the regular files of `dir` whose names are `prefix` and `extra` more characters, that belong to
/// this user and were last changed more than a minute ago. Errors are ignored.
void RemoveStaleFiles(const std::string& dir, const std::string& prefix, std::size_t extra);

enum class Renamed { Moved, Taken, Failed };
/// Renames `from` to `to` unless something is at `to` already (Taken); a symbolic link is moved itself.
Renamed RenameNoReplace(const std::string& from, const std::string& to);

/// Gives a regular file at `path` (not one a link points to) owner-only permissions.
void MakeOwnerOnly(const std::string& path);

}  // namespace configuration::files
