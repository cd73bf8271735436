// The file-system calls that commands make on single entries, with the system's own semantics kept
// behind one interface (file_system_posix.cpp, file_system_windows.cpp). Failures are false or -1 with
// errno set, so that callers name the step in their own error texts.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace file_helpers {

enum class EntryKind { Missing, File, Folder, Link, Other };

/// How long a save or a lock waits for a file another process holds open without the sharing the client
/// needs (a scanner, an indexer, an editor reading it; Windows): its open or rename is tried again until then.
inline constexpr std::chrono::milliseconds kHeldFileWait{1000};

/// What stands at the path itself: a link is not followed (on Windows every reparse point, links and
/// junctions alike, is a link).
EntryKind EntryAt(const std::string& path);

/// The permission bits of the entry at the path itself; nothing when it cannot be read. On Windows an
/// entry is its owner's (0700 for a folder, 0600 for a file), less the write bit when it is read-only.
std::optional<unsigned> PermissionsAt(const std::string& path);

/// The last modification of the entry at the path itself; nothing when it cannot be read.
std::optional<std::chrono::system_clock::time_point> ModifiedAt(const std::string& path);

/// Creates a new folder that only its owner may use, named `pattern` with its last six characters
/// ("XXXXXX") replaced; `pattern` then holds the name made.
bool MakeUniqueFolder(std::string& pattern);
/// Creates a new empty file with mode 0600 in the same way, the six characters followed by the last
/// `suffixLength` characters of the pattern; the file open for reading and writing as OpenFile opens it,
/// -1 on failure.
int MakeUniqueFile(std::string& pattern, std::size_t suffixLength = 0);

/// The folder for temporary files: TMPDIR when set and not empty, else "/tmp" (POSIX); the system's
/// temporary folder without its trailing separator (Windows).
std::string TempFolder();

/// Creates one folder with `mode` (EEXIST when anything stands at the path).
bool MakeFolder(const std::string& path, unsigned mode);
/// Sets the permission bits; on Windows only the owner's write bit has an effect (its absence makes the
/// file read-only).
bool SetMode(const std::string& path, unsigned mode);
/// Removes a file or a link, never a folder.
bool RemoveFile(const std::string& path);
/// Removes the entry at the path itself and, when it is a folder, everything inside it; a link is removed,
/// never followed. Nothing at the path is no failure. On Windows a read-only entry loses that attribute
/// first, as a POSIX system removes a file whatever its permission bits.
bool RemoveTree(const std::string& path);
/// Renames a file or a folder; a file at `to` is replaced.
bool RenameFile(const std::string& from, const std::string& to);
/// Moves the file `from` onto `to`, replacing a file there, so that the folder lists it under `to`'s own
/// spelling. Where the file system ignores letter case and lists the file at `to` under other letters,
/// that file is moved aside first and removed once the new one is in; if the move fails, it is put back.
/// On failure `to` is left as it was.
bool ReplaceFileAs(const std::string& from, const std::string& to);
/// Renames a folder, or a file or a link (itself), to a path where nothing stands (EEXIST when anything
/// does). On Windows a rename that is denied while the entry or a file inside is open (a scanner, an
/// indexer) is tried again for up to a second.
bool RenameFolder(const std::string& from, const std::string& to);
/// Removes the regular files of `dir` whose names are `prefix` and `extra` more characters, that belong to
/// this user and were last changed more than a minute ago: what writers killed mid-save left. Errors are
/// ignored.
void RemoveStaleFiles(const std::string& dir, std::string_view prefix, std::size_t extra);
/// Whether the entry at the path itself (a link not followed) belongs to the user this process runs as;
/// on Windows, whether its owner is the process's user or the owner the process gives new entries.
bool OwnedByUser(const std::string& path);
/// Whether the process may add entries to the folder (and, on POSIX systems, search it).
bool FolderWritable(const std::string& path);

enum class OpenFor {
  /// Reading only.
  Read,
  /// Reading and writing, every write at the end; a missing file is created with the mode.
  Append,
  /// Reading and writing a new file made with the mode; EEXIST when anything stands at the path.
  CreateNew,
};
/// Opens a file as a C library descriptor that child processes do not inherit; -1 on failure. On Windows a
/// file open for reading shares reading, writing and deletion, so that it can be replaced or removed while
/// it is read (ReadUserFile and CopyFile read through it).
int OpenFile(const std::string& path, OpenFor how, unsigned mode = 0600);
/// Opens a path the user named to add to it (the trace file), never waiting and never a reader of what it
/// writes: a named pipe is opened for writing only, failing at once with ENXIO ("no such device or
/// address") when no one reads it, and its writes then wait for a slow reader as a pipe's writes do (on
/// Windows a pipe path, "\\.\pipe\name", is opened so, and a busy or missing pipe fails at once); anything
/// else as OpenFor::Append opens it, a missing file created with the mode. A terminal there never becomes
/// the process's controlling one. -1 on failure.
int OpenToAppend(const std::string& path, unsigned mode = 0600);
/// Reads at most `size` bytes, going on after an interruption: the count, 0 at the end, -1 on failure.
long ReadSome(int fd, char* buffer, std::size_t size);
/// Closes a descriptor of OpenFile.
bool CloseFile(int fd);

}  // namespace file_helpers
