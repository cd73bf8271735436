// The load-once, save-whole store of one JSON document on disk.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace configuration {

/// A document that a persistor can store.
class DataInterface {
 public:
  virtual ~DataInterface() = default;
  /// The document's bytes.
  virtual errs::Result<std::string> Marshal() = 0;
  /// Fills the document from bytes.
  virtual errs::Result<> Unmarshal(std::string_view bytes) = 0;
  /// Called by a save just before Marshal, while the save holds the document's lock, with the bytes the
  /// file holds at that moment (nothing when there is no file that can be read): the document takes in
  /// what other processes wrote since it last read or wrote the file, and keeps its own changes. By
  /// default it takes in nothing, and the save replaces whatever the file holds.
  virtual void Rebase(const std::optional<std::string>& onDisk) { (void)onDisk; }
};

/// The stored document while its lock is held (Persistor::Locked).
class LockedDocument {
 public:
  virtual ~LockedDocument() = default;
  /// The bytes the store holds now; nothing when there are none that can be read.
  virtual std::optional<std::string> Read() = 0;
  /// Saves as Persistor::Save does, under the lock already held.
  virtual errs::Result<> Save(DataInterface& data) = 0;
};

/// A save made up to its commit (Persistor::Prepare): dropped without Commit, it changes nothing.
class PreparedSave {
 public:
  virtual ~PreparedSave() = default;
  /// Puts the document's new bytes in place; the save's failure.
  virtual errs::Result<> Commit() = 0;
};

/// A store that holds one document.
class Persistor {
 public:
  virtual ~Persistor() = default;
  virtual bool Exists() const = 0;
  /// Fills the document from the store, repairing a missing or unreadable one.
  virtual errs::Result<> Load(DataInterface& data) = 0;
  virtual errs::Result<> Save(DataInterface& data) = 0;
  /// Runs `step` while the document's lock is held, so that what it reads and saves is not changed by
  /// another process in between. By default there is no lock: the step reads nothing and its saves
  /// are plain saves. Returns the lock's error, else the step's result.
  virtual errs::Result<> Locked(const std::function<errs::Result<>(LockedDocument&)>& step);
  /// A save of `data` (which must outlive the result) made as far as it goes without changing the
  /// document, so that saves of several documents change all of them or none. By default nothing is
  /// done before the commit, which saves.
  virtual errs::Result<std::unique_ptr<PreparedSave>> Prepare(DataInterface& data);
};

/// The text of the document or store file at `path`, read by file_helpers::ReadUserFile (a regular
/// file, within its bound, never waiting on a named pipe) and turned into text as a file the user names is
/// (file_helpers::ToUserText: a byte-order mark dropped, UTF-16 and UTF-32 behind theirs in UTF-8; bytes
/// that are no valid UTF-16 or UTF-32 as they were read); nothing when nothing stands at the path (a
/// dangling link is something). Any other failure is the error.
errs::Result<std::optional<std::string>> ReadDocument(const std::string& path);

/// The document in one file. Holds the path and nothing else.
class DiskPersistor : public Persistor {
 public:
  explicit DiskPersistor(std::string filePath) : filePath_(std::move(filePath)) {}

  bool Exists() const override;
  /// Creates the folder (0700) when missing and reads the file (ReadDocument). A file that cannot be
  /// read (no permission, not a regular file, larger than the reader's bound, a dangling link, a read
  /// error) is the error, and nothing is written. Nothing at the path, or bytes that do not decode, are
  /// looked at again under the document's lock: a document another process has written meanwhile is
  /// read, else the document as it then stands is written and the result of that write returned. Bytes
  /// that are no document at all are first moved aside to "<name>.corrupt-<UTC time>", with a warning on
  /// the error stream.
  errs::Result<> Load(DataInterface& data) override;
  /// Under the document's lock (file_helpers::FileLock), which other processes saving it wait for:
  /// hands the file's current bytes to the document's Rebase, then writes the whole document; a file
  /// that stands at the path and cannot be read is the save's error and is left as it is. A new
  /// file gets mode 0600, an existing one keeps its owner bits and loses the others. The bytes go to a
  /// temporary file in the same folder that replaces the document in one rename, so a reader sees the
  /// old or the new document, never a part of one. Temporary files of the document older than a
  /// minute, left by writers that died, are removed after it.
  errs::Result<> Save(DataInterface& data) override;
  /// Under the lock that Save takes: the step reads the file's bytes and saves as Save does.
  errs::Result<> Locked(const std::function<errs::Result<>(LockedDocument&)>& step) override;
  /// Save's steps but its rename: under the document's lock, held until the result is dropped, the new
  /// copy is written and synced beside the document, and the commit renames it over the document.
  errs::Result<std::unique_ptr<PreparedSave>> Prepare(DataInterface& data) override;

  const std::string& FilePath() const { return filePath_; }

 private:
  class lockedFile;

  /// `repairable`: the read failed on nothing at the path, or read bytes that did not decode.
  errs::Result<> read(DataInterface& data, std::string& bytes, bool& repairable);
  /// The save of a document whose lock is held on `target`.
  errs::Result<> saveLocked(DataInterface& data, const std::string& target);
  /// Writes the document over `target`, the file the path names (the path itself, or its link's target).
  errs::Result<> write(DataInterface& data, const std::string& target);

  std::string filePath_;
};

}  // namespace configuration
