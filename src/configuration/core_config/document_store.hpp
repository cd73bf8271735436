// The store of one configuration document: loaded once at first use, read under a shared lock,
// changed and saved whole under an exclusive lock. A save whose bytes equal the document on disk is
// skipped; with deferred saves on, the last change waits for the next flush. Meant for the package's
// .cpp files.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>

#include "common/errs/errs.hpp"
#include "configuration/core_config/raw_copy.hpp"
#include "configuration/core_config/repository.hpp"
#include "configuration/persistor.hpp"
#include "configuration/saves.hpp"

namespace core_config {

/// A document of ready bytes, for a save whose bytes were made beforehand.
class bytesDocument : public configuration::DataInterface {
 public:
  explicit bytesDocument(const std::string& bytes) : bytes_(bytes) {}
  errs::Result<std::string> Marshal() override { return bytes_; }
  errs::Result<> Unmarshal(std::string_view) override { return errs::Fail("bytesDocument: read only"); }

 private:
  const std::string& bytes_;
};

/// Passes a load through to the record and keeps the bytes that last went to or came from disk.
template <class Data>
class recordingDocument : public configuration::DataInterface {
 public:
  recordingDocument(Data& data, std::optional<std::string>& seen) : data_(data), seen_(seen) {}
  errs::Result<std::string> Marshal() override {
    auto bytes = data_.Marshal();
    if (bytes) seen_ = *bytes;
    return bytes;
  }
  errs::Result<> Unmarshal(std::string_view bytes) override {
    seen_ = std::string(bytes);
    return data_.Unmarshal(bytes);
  }

 private:
  Data& data_;
  std::optional<std::string>& seen_;
};

/// Data is a document record with Raw(). `stamp`, when given, runs before every full save.
template <class Data>
class documentStore final : public configuration::PendingSave {
 public:
  using Stamp = void (*)(Data&);

  documentStore(Data data, std::shared_ptr<configuration::Persistor> persistor, OnError onError, Stamp stamp = nullptr)
      : data_(std::move(data)), persistor_(std::move(persistor)), onError_(std::move(onError)), stamp_(stamp) {
    configuration::RegisterPendingSave(this);
  }
  /// Writes what still waits, so that no change outlives its store unsaved.
  ~documentStore() override {
    configuration::UnregisterPendingSave(this);
    Flush();
  }
  documentStore(const documentStore&) = delete;
  documentStore& operator=(const documentStore&) = delete;

  /// Runs `step` on the loaded record under the reader lock and returns its result.
  template <class Step>
  auto read(Step step) {
    std::shared_lock guard(lock_);
    init();
    return step(static_cast<const Data&>(data_));
  }

  /// Changes the record, stamps it and saves the full form (the raw copy becomes what was written).
  template <class Step>
  void write(Step step) {
    std::unique_lock guard(lock_);
    init();
    step(data_);
    if (stamp_ != nullptr) stamp_(data_);
    stage(data_.Marshal());
  }

  /// Changes the record and the raw copy (step(record, raw json)), then saves the raw copy with its
  /// keys sorted, extra keys included. No stamp.
  template <class Step>
  void writeRaw(Step step) {
    std::unique_lock guard(lock_);
    init();
    step(data_, data_.Raw().Json());
    rawDocument raw(data_.Raw());
    stage(raw.Marshal());
  }

  /// Writes the change that waits for a flush, unless the document on disk already holds its bytes.
  void Flush() override {
    std::unique_lock guard(lock_);
    flushLocked();
  }

 private:
  void stage(errs::Result<std::string> bytes) {
    if (!bytes) {
      report(bytes.error());
      return;
    }
    pending_ = std::move(*bytes);
    if (!configuration::SavesDeferred()) flushLocked();
  }

  void flushLocked() {
    if (!pending_) return;
    std::string bytes = std::move(*pending_);
    pending_.reset();
    if (stored_ == bytes) return;
    bytesDocument document(bytes);
    if (auto saved = persistor_->Save(document); !saved) {
      report(saved.error());
      return;
    }
    stored_ = std::move(bytes);
  }

  // The one-time load, under whichever lock the first operation holds; concurrent first
  // operations (readers share the lock) wait here for the single load.
  void init() {
    std::call_once(initOnce_, [this] {
      std::optional<std::string> seen;
      recordingDocument<Data> recording(data_, seen);
      if (auto loaded = persistor_->Load(recording); !loaded) {
        report(loaded.error());
        return;
      }
      stored_ = std::move(seen);
    });
  }
  void report(const errs::Error& err) {
    configuration::FlushBlocker blocker;
    if (onError_) onError_(err);
  }

  Data data_;
  std::shared_ptr<configuration::Persistor> persistor_;
  std::once_flag initOnce_;
  std::shared_mutex lock_;
  OnError onError_;
  Stamp stamp_;
  std::optional<std::string> stored_;   // the bytes on disk as last read or written; unknown when absent
  std::optional<std::string> pending_;  // the bytes of a change not yet written
};

}  // namespace core_config
