// The disk persistor: read with repair, and whole-document saves through a temporary file and a rename.
#include "configuration/persistor.hpp"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_lock.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/jsonrec/errors.hpp"
#include "common/platform/local_time.hpp"
#include "common/platform/platform.hpp"
#include "configuration/document_files.hpp"
#include "i18n/i18n.hpp"

namespace configuration {

namespace {

constexpr unsigned kFolderMode = 0700;

std::string baseName(const std::string& path) { return path.substr(path.find_last_of(platform::kSeparator) + 1); }

// The prefix of the temporary files a save of `name` makes; six random characters follow it.
std::string tempPrefix(const std::string& name) { return file_helpers::AtomicTempPrefix(name); }

// How a document's new copy is written: the mode of the file it replaces without group and other bits
// (a document may hold tokens), 0600 when there is none.
file_helpers::AtomicWrite documentWrite(const std::string& target) {
  const auto mode = files::FileMode(target);
  return file_helpers::AtomicWrite::StoreDocument(mode ? *mode & 0600 : 0600);
}

// A writer killed mid-save leaves its temporary file behind, holding a partial copy of the document;
// one younger than a minute may belong to a save running now in another process.
void removeStaleCopies(const std::string& target) {
  file_helpers::RemoveStaleFiles(platform::Dir(target), tempPrefix(baseName(target)), 6);
}

// Writes `bytes` to a fresh temporary file beside `target` and renames it over `target`. A document that
// cannot be written in place is not replaced either. Errors name the path whose step failed.
errs::Result<> replaceFile(const std::string& target, std::string_view bytes) {
  if (auto written = file_helpers::WriteFileAtomic(target, bytes, documentWrite(target)); !written) return written;
  removeStaleCopies(target);
  return {};
}

// The default prepared save: the whole save at the commit.
class saveAtCommit : public PreparedSave {
 public:
  saveAtCommit(Persistor& persistor, DataInterface& data) : persistor_(persistor), data_(data) {}
  errs::Result<> Commit() override { return persistor_.Save(data_); }

 private:
  Persistor& persistor_;
  DataInterface& data_;
};

// A document's new copy beside it, its lock held until it is dropped.
class preparedCopy : public PreparedSave {
 public:
  preparedCopy(file_helpers::FileLock lock, file_helpers::PreparedFile copy, std::string target)
      : lock_(std::move(lock)), copy_(std::move(copy)), target_(std::move(target)) {}
  errs::Result<> Commit() override {
    if (auto renamed = copy_.Commit(); !renamed) return renamed;
    removeStaleCopies(target_);
    return {};
  }

 private:
  file_helpers::FileLock lock_;
  file_helpers::PreparedFile copy_;
  std::string target_;
};

// Bytes that are not a document at all, as opposed to a document with a field of the wrong type
// (which the record's decoding survives): a syntax error, or a top-level value that is not an object.
bool undecodable(const errs::Error& err) {
  if (err.As<jsonrec::SyntaxError>() != nullptr) return true;
  const auto* mismatch = err.As<jsonrec::UnmarshalTypeError>();
  return mismatch != nullptr && mismatch->Struct().empty() && mismatch->Field().empty();
}

bool notFound(const errs::Error& err) {
  const auto* sys = err.As<errs::SystemError>();
  return sys != nullptr && sys->IsNotExist();
}

bool blank(std::string_view bytes) { return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Moves an undecodable document aside as "<name>.corrupt-<UTC time>" (owner-only), so the load that
// replaces it by the defaults loses nothing. A symbolic link is moved itself; its target is left
// alone. Returns the new path, or nothing when the move failed.
std::optional<std::string> moveAside(const std::string& path) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  const std::tm utc = platform::UTCTime(now).value_or(std::tm{});
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path + ".corrupt-" + stamp;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string aside = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    // Never replaces an earlier copy of the same second.
    if (!file_helpers::RenameFolder(path, aside)) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    files::MakeOwnerOnly(aside);
    return aside;
  }
  return std::nullopt;
}

}  // namespace

bool DiskPersistor::Exists() const { return file_helpers::FileExists(filePath_); }

errs::Result<std::optional<std::string>> ReadDocument(const std::string& path) {
  // A read that finds nothing gives no document only when nothing stands at the path, no link either (a
  // dangling link is a document that cannot be read). What stands there by the time it is looked at may
  // have come since the read (another process saving the document for the first time): it is read again.
  constexpr int kReads = 3;
  for (int read = 1;; ++read) {
    auto bytes = file_helpers::ReadUserFile(path);
    if (bytes) {
      // A document an editor saved with a byte-order mark, or in UTF-16 or UTF-32 behind one, is the document
      // it holds. Invalid UTF-16 or UTF-32 stays as it was read: bytes that do not decode.
      (void)file_helpers::ToUserText(*bytes, path);
      return std::optional<std::string>(std::move(*bytes));
    }
    if (!notFound(bytes.error())) return errs::Fail(bytes.error());
    if (file_helpers::EntryAt(path) == file_helpers::EntryKind::Missing) return std::optional<std::string>();
    if (read == kReads) return errs::Fail(bytes.error());
  }
}

errs::Result<> DiskPersistor::Load(DataInterface& data) {
  std::string bytes;
  bool repairable = false;
  auto loaded = read(data, bytes, repairable);
  if (loaded || !repairable) return loaded;

  // Looked at again under the lock before anything is written: another process may have been
  // writing the document for the first time.
  const std::string target = files::ReplaceTarget(filePath_);
  auto lock = file_helpers::FileLock::Acquire(target);
  if (!lock) return errs::Fail(lock.error());
  bytes.clear();
  loaded = read(data, bytes, repairable);
  if (loaded || !repairable) return loaded;
  if (undecodable(loaded.error()) && !blank(bytes)) {
    if (auto aside = moveAside(filePath_)) {
      std::cerr << i18n::T("Warning: '{{.Path}}' could not be read ({{.Error}}); it was moved to '{{.Backup}}' "
                           "and the defaults are used.",
                           text::Map{{"Path", filePath_}, {"Error", loaded.error().Text()}, {"Backup", *aside}})
                << "\n";
    }
  }
  return write(data, files::ReplaceTarget(filePath_));  // a link moved aside leaves a plain file in its place
}

namespace {

// The document when it has no lock of its own.
class unlockedDocument : public LockedDocument {
 public:
  explicit unlockedDocument(Persistor& persistor) : persistor_(persistor) {}
  std::optional<std::string> Read() override { return std::nullopt; }
  errs::Result<> Save(DataInterface& data) override { return persistor_.Save(data); }

 private:
  Persistor& persistor_;
};

}  // namespace

errs::Result<std::unique_ptr<PreparedSave>> Persistor::Prepare(DataInterface& data) {
  return std::make_unique<saveAtCommit>(*this, data);
}

errs::Result<std::unique_ptr<PreparedSave>> DiskPersistor::Prepare(DataInterface& data) {
  std::string target = files::ReplaceTarget(filePath_);
  auto lock = file_helpers::FileLock::Acquire(target);
  if (!lock) return errs::Fail(lock.error());
  auto onDisk = ReadDocument(target);  // as saveLocked: what cannot be read is not replaced
  if (!onDisk) return errs::Fail(onDisk.error());
  data.Rebase(*onDisk);
  auto bytes = data.Marshal();
  if (!bytes) return errs::Fail(bytes.error());
  auto copy = file_helpers::PrepareFileAtomic(target, *bytes, documentWrite(target));
  if (!copy) return errs::Fail(copy.error());
  return std::make_unique<preparedCopy>(std::move(*lock), std::move(*copy), std::move(target));
}

errs::Result<> Persistor::Locked(const std::function<errs::Result<>(LockedDocument&)>& step) {
  unlockedDocument document(*this);
  return step(document);
}

class DiskPersistor::lockedFile : public LockedDocument {
 public:
  lockedFile(DiskPersistor& owner, std::string target) : owner_(owner), target_(std::move(target)) {}
  std::optional<std::string> Read() override { return ReadDocument(target_).value_or(std::nullopt); }
  errs::Result<> Save(DataInterface& data) override { return owner_.saveLocked(data, target_); }

 private:
  DiskPersistor& owner_;
  std::string target_;
};

errs::Result<> DiskPersistor::Save(DataInterface& data) {
  return Locked([&](LockedDocument& document) { return document.Save(data); });
}

errs::Result<> DiskPersistor::Locked(const std::function<errs::Result<>(LockedDocument&)>& step) {
  std::string target = files::ReplaceTarget(filePath_);
  auto lock = file_helpers::FileLock::Acquire(target);
  if (!lock) return errs::Fail(lock.error());
  lockedFile document(*this, std::move(target));
  return step(document);
}

errs::Result<> DiskPersistor::saveLocked(DataInterface& data, const std::string& target) {
  // What stands at the path and cannot be read (a device, a named pipe, a file this user may not
  // read) is no document this save may replace.
  auto onDisk = ReadDocument(target);
  if (!onDisk) return errs::Fail(onDisk.error());
  data.Rebase(*onDisk);
  return write(data, target);
}

errs::Result<> DiskPersistor::read(DataInterface& data, std::string& bytes, bool& repairable) {
  repairable = false;
  if (auto made = platform::MkdirAll(platform::Dir(filePath_), kFolderMode); !made) return made;
  auto contents = ReadDocument(filePath_);
  if (!contents) return errs::Fail(contents.error());
  repairable = true;
  if (!*contents) return errs::Fail(errs::FromErrno(ENOENT, "open " + filePath_));
  bytes = std::move(**contents);
  return data.Unmarshal(bytes);
}

errs::Result<> DiskPersistor::write(DataInterface& data, const std::string& target) {
  auto bytes = data.Marshal();
  if (!bytes) return errs::Fail(bytes.error());
  return replaceFile(target, *bytes);
}

}  // namespace configuration
