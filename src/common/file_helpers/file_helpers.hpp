// Small file operations: existence test, whole-file reads, whole-file replacement and regular-file copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "common/errs/errs.hpp"
#include "common/file_helpers/end_removals.hpp"

namespace file_helpers {

/// True when the path's file information can be obtained (file, folder or anything else).
bool FileExists(const std::string& path);

/// The largest file ReadUserFile reads by default: 16 MiB.
inline constexpr std::size_t kMaxUserFileSize = std::size_t{16} << 20;

/// A file that ReadUserFile refuses to read: not a regular file, or larger than the limit.
class RefusedFileError : public errs::ErrorBase {
 public:
  enum class Reason { NotRegular, TooLarge };
  RefusedFileError(Reason reason, std::string path, std::size_t limit)
      : reason_(reason), path_(std::move(path)), limit_(limit) {}
  /// "<path> is not a regular file." or "<path> is larger than 16 MiB." (the limit in MiB when whole,
  /// else in bytes).
  std::string Error() const override;
  Reason Why() const { return reason_; }
  const std::string& Path() const { return path_; }
  std::size_t Limit() const { return limit_; }

 private:
  Reason reason_;
  std::string path_;
  std::size_t limit_;
};

/// The whole content of a file: the one reader of every file the client reads whole, the documents and
/// stores of the configuration folder as well as the files the user names (a flag value, an "@"
/// argument, a template). What is not a regular file (a folder, a named pipe, a device, a socket, a
/// link to one) is refused with a RefusedFileError before anything is read, and so is a file of more
/// than `limit` bytes, also one that only grows past it while it is read. A named pipe never makes the
/// open wait for a writer. Other failures are errs::SystemError ("open <path>: ...", "read <path>: ...").
/// On Windows an open that is denied while another process renames its new copy over the file is tried
/// again for up to a second.
errs::Result<std::string> ReadUserFile(const std::string& path, std::size_t limit = kMaxUserFileSize);

/// A file named for a text value whose UTF-16 or UTF-32 text (after its byte-order mark) is invalid.
class InvalidUTFError : public errs::ErrorBase {
 public:
  InvalidUTFError(std::string path, std::string encoding, std::string problem)
      : path_(std::move(path)), encoding_(std::move(encoding)), problem_(std::move(problem)) {}
  /// "<path> is not valid <UTF-16 or UTF-32> text: <problem>."
  std::string Error() const override { return path_ + " is not valid " + encoding_ + " text: " + problem_ + "."; }

 private:
  std::string path_;
  std::string encoding_;
  std::string problem_;
};

/// The text of a file the user names that the client reads or sends as text (the "@" and path of an API
/// key, of parameters, of extras; a policy, a template, user data, a zone, a key or a certificate), read as
/// ReadUserFile reads it: a UTF-8 byte-order mark is dropped, and text in UTF-16 or UTF-32 (little or big
/// endian) behind its byte-order mark is given in UTF-8; its line breaks stay as they are. UTF-16 of an
/// odd number of bytes or with an unpaired surrogate, and UTF-32 of a length that is no multiple of four or
/// with a number that is no code point, are an InvalidUTFError. Other bytes come unchanged.
errs::Result<std::string> ReadUserText(const std::string& path, std::size_t limit = kMaxUserFileSize);

/// The step of ReadUserText after the read: `bytes`, read from the file at `path` (named in the error),
/// become the text they hold. On an InvalidUTFError they are left as they are.
errs::Result<> ToUserText(std::string& bytes, const std::string& path);

/// A save that failed while its bytes went out: the write, sync or close of the new file, or of the device
/// or pipe written in place. Its text is the failed step's ("write <temp>: ...", an errs::SystemError),
/// which it wraps; the file at the path is left as it was.
class UnwrittenBytesError : public errs::ErrorBase {
 public:
  explicit UnwrittenBytesError(errs::Error cause) : cause_(std::move(cause)) {}
  std::string Error() const override { return cause_.Text(); }
  const errs::ErrorBase* Unwrap() const override { return &cause_.Base(); }

 private:
  errs::Error cause_;
};

/// The most ReadUserFileBlocks hands over at once.
inline constexpr std::size_t kUserFileBlock = 64 * 1024;
/// Takes one block of a file's bytes; its failure ends the read with that error.
using BlockReader = std::function<errs::Result<>(std::string_view block)>;
/// Reads the file as ReadUserFile does (the same refusals and errors), handing its bytes to `each` in
/// order, in blocks of at most kUserFileBlock bytes, without keeping them: what the read holds stays one
/// block whatever the file's size.
errs::Result<> ReadUserFileBlocks(const std::string& path, const BlockReader& each, std::size_t limit = kMaxUserFileSize);

/// Reads `into.size()` bytes at `offset` of an open file: false when they are not all there.
using PartReader = std::function<bool(std::uint64_t offset, std::span<unsigned char> into)>;
/// Opens the file at `path` as ReadUserFile does (the same refusals and errors, whatever its size) and hands
/// `use` its size and a reader of its bytes at any offset, valid while `use` runs: for a file of which only
/// parts are read (a program image's headers and the tables they name), never the whole.
errs::Result<> ReadFileParts(const std::string& path,
                             const std::function<void(std::uint64_t size, const PartReader& read)>& use);

/// What a write to a pipe whose reader has gone does.
enum class BrokenPipe {
  /// The system's default, SIGPIPE, which ends the process (standard output whose reader went away).
  Signal,
  /// The write fails with EPIPE like any failed write, and the process gets no signal: a file the user
  /// named, the trace. SIGPIPE is held for the calling thread during the write, and the one the write
  /// raised is taken before it is let through again (unless one was waiting already).
  Fail,
};

/// Writes every byte to the descriptor, going on after interrupted and partial writes: 0, or the errno
/// value of the write that failed. It allocates nothing, so a forked child may call it before exec.
int WriteFully(int fd, std::string_view bytes, BrokenPipe broken = BrokenPipe::Signal);

/// WriteFully, with a failure as "write <path>: ..." (errs::SystemError).
errs::Result<> WriteAll(int fd, std::string_view bytes, const std::string& path, BrokenPipe broken = BrokenPipe::Signal);

/// How WriteFileAtomic gives the new file its permission bits and what it does with an existing one.
struct AtomicWrite {
  /// The permission bits of the new file, set before its first byte is written.
  unsigned mode = 0600;
  /// `mode` less the process's umask, as a file created in place would get it.
  bool narrowByUmask = false;
  /// An existing regular file at the path hands its own permission bits to the new file instead.
  bool keepExistingMode = false;
  /// An existing regular file that the process may not write is replaced too; otherwise it is
  /// refused with "open <path>: permission denied" and left alone.
  bool replaceReadOnly = false;
  /// The temporary file is AtomicTempPrefix of the name and the tag, ".<name>.<tag>-" for a short name,
  /// followed by six random characters.
  std::string_view tempTag = "tmp";
  /// The user named the path (a --file value, an export): a character device or a named pipe there, or
  /// where its links lead, gets the bytes in place (so "/dev/stdout" prints them); otherwise such a node
  /// is refused as not a regular file.
  bool userFile = false;
  /// What an end signal leaves the save: by default it is written while the watch writes the saves (a store's
  /// save under way ends first) and its new copy removed after; Refused: neither made nor renamed once an end
  /// signal has been taken.
  AfterEndSignal afterEndSignal = AfterEndSignal::UntilTheSavesAreWritten;

  /// A store's document in the configuration folder: exactly `mode` (the caller keeps it the owner's).
  static constexpr AtomicWrite StoreDocument(unsigned mode = 0600) { return {.mode = mode}; }
  /// A document written for the user (an export, a listing's file): a new file gets `mode` less the umask,
  /// a file already there keeps its permission bits.
  static constexpr AtomicWrite UserDocument(unsigned mode = 0644) {
    return {.mode = mode, .narrowByUmask = true, .keepExistingMode = true};
  }
  /// A secret (a key's value, a private key): exactly `mode`, owner-only, set before the first byte, whatever
  /// the umask or a file already there had.
  static constexpr AtomicWrite Secret(unsigned mode = 0600) { return {.mode = mode & 0700}; }
  /// The same write to a path the user named (`userFile`).
  constexpr AtomicWrite NamedByUser() const {
    AtomicWrite how = *this;
    how.userFile = true;
    return how;
  }
  /// The same write, replacing a file there that the process may not write (`replaceReadOnly`).
  constexpr AtomicWrite ReplacingReadOnly() const {
    AtomicWrite how = *this;
    how.replaceReadOnly = true;
    return how;
  }
  /// The same write, neither made nor renamed once an end signal has been taken (`afterEndSignal`).
  constexpr AtomicWrite RefusedAfterEndSignal() const {
    AtomicWrite how = *this;
    how.afterEndSignal = AfterEndSignal::Refused;
    return how;
  }
  /// The same write, its temporary file named with `tag` (`tempTag`).
  constexpr AtomicWrite TaggedTemp(std::string_view tag) const {
    AtomicWrite how = *this;
    how.tempTag = tag;
    return how;
  }
};

/// What a save does where a path leads.
enum class SaveStep {
  /// A regular file or nothing: a new file is renamed onto `Target`.
  Replace,
  /// A character device or a named pipe that the user named: written where it stands.
  WriteInPlace,
};
struct SavePlan {
  SaveStep step;
  /// Where the path's symbolic links lead (the path itself when it is none); for WriteInPlace the path.
  std::string target;
};

/// How WriteFileAtomic goes about `path`: its symbolic links are followed (a dangling link leads to the
/// file it names, which the save creates), and only a regular file or nothing is replaced. Refused: a
/// folder ("open <path>: is a directory"), a link loop ("open <path>: too many levels of symbolic links")
/// and every other kind of node (RefusedFileError, "<path> is not a regular file."), a character device
/// or a named pipe too unless `how.userFile`.
errs::Result<SavePlan> PlanSave(const std::string& path, const AtomicWrite& how = {});

/// The prefix of the temporary files that WriteFileAtomic makes for the file `name` with `tag`, which six
/// random characters follow: ".<name>.<tag>-", with `name` cut short (at a character's start) where the
/// temporary name would be longer than both `name` and 64, in bytes or in UTF-16 units. So a name that
/// fits its folder has room for its temporary file.
std::string AtomicTempPrefix(std::string_view name, std::string_view tag = "tmp");

/// Replaces the file at `path` by one holding exactly `bytes`: a new file is written in the same folder
/// (created exclusively, links never followed), synced, closed and renamed over the path. Where the path
/// leads is decided by PlanSave: a symbolic link is written through (the file it leads to is replaced,
/// the link stays), and what is neither a regular file nor nothing is never replaced; a device or a
/// named pipe the user named is written in place ("open <path>", "write <path>", "close <path>"; a pipe
/// that no one reads fails at once with "no such device or address", one whose reader goes away with
/// "broken pipe", never by SIGPIPE). On a failure the temporary file is
/// removed and the path is left as it was. Errors name the step and the file it replaces (the path, or
/// where its links lead), never the temporary file: "open <target>", "chmod <target>", "write <target>",
/// "sync <target>", "close <target>", "rename <target>".
errs::Result<> WriteFileAtomic(const std::string& path, std::string_view bytes, const AtomicWrite& how = {});

/// A new copy of a file, written, synced and closed beside it by PrepareFileAtomic, not yet in its place.
/// Dropped without Commit, the copy is removed and the file is left as it was. From its making to its
/// rename the copy is registered with the end-signal removals (EndRemoval, of its `afterEndSignal`), so an
/// end signal removes it: after the watch has written the saves, or at once for AfterEndSignal::Refused;
/// once it has, no copy is made nor renamed but by the watch's own saves (EINTR: "open <target>: ...",
/// "rename <target>: ..."). On Windows the file it replaces is held
/// open for deletion from the prepare to the commit (sharing everything), so that no program comes to hold
/// it without sharing its deletion in between: the rename can happen.
class PreparedFile {
 public:
  PreparedFile() = default;
  PreparedFile(PreparedFile&& other) noexcept;
  PreparedFile& operator=(PreparedFile&& other) noexcept;
  ~PreparedFile();
  /// Renames the copy over the file, as WriteFileAtomic's last step does (the one step that changes the
  /// file); on a failure the copy is removed and the file is left as it was.
  errs::Result<> Commit();
  /// Where the copy lies until Commit (a program can be started from there first); "" once committed.
  const std::string& Path() const { return temp_; }

 private:
  friend struct preparedAccess;
  void discard();
  std::string temp_;    // the copy; empty once committed or removed
  std::string target_;  // the file it replaces
  std::string prefix_;  // the temporary files' prefix (a file held on Windows is moved aside under it)
  EndRemoval removal_;  // the copy's registration with the end-signal removals
  bool clearReadOnly_ = false;  // Windows: the read-only file in the way is cleared first
  void* held_ = nullptr;        // Windows: the file it replaces, open for deletion until the commit
};

/// WriteFileAtomic up to its rename: the new copy of the file at `path` is written beside it, and Commit
/// puts it in place. Only a regular file or nothing is replaced (`how.userFile` writes nothing in place
/// here); the errors are WriteFileAtomic's. On Windows the file it replaces must be open to deletion, as
/// its rename needs: one another program holds without sharing its deletion fails the prepare ("rename
/// <temp> <target>: ...", once the wait of kHeldFileWait is over), so that saves prepared together are
/// refused before any of them changes a file.
errs::Result<PreparedFile> PrepareFileAtomic(const std::string& path, std::string_view bytes, const AtomicWrite& how = {});

/// PrepareFileAtomic of the bytes of the file at `source`, read as ReadUserFileBlocks reads them (the same
/// refusals and errors, `limit` included), a block at a time: what the copy holds in memory stays one block
/// whatever the file's size.
errs::Result<PreparedFile> PrepareFileCopy(const std::string& source, const std::string& path, std::size_t limit,
                                           const AtomicWrite& how = {});

/// Copies a regular file, giving the destination the source's permission bits. A source that is
/// not a regular file fails with "<source> is not a regular file." and the destination is untouched.
/// The destination is replaced as WriteFileAtomic replaces a file, so a failed copy leaves it as it was.
errs::Result<> CopyFile(const std::string& src, const std::string& dest);

}  // namespace file_helpers
