// The store of one configuration document: loaded once at first use, read under a shared lock,
// changed and saved whole under an exclusive lock. A save whose bytes equal the document as the store
// last had it in common with the file is skipped; with deferred saves on, the last change waits for
// the next flush. A save that finds the file changed by another process makes only this store's own
// changes on it. Loaded and refused by the one load rule of the stores (configuration::StoreLoad): a
// store whose load failed is never written, it reads as the defaults and each change is refused with
// the load's error. Meant for the package's .cpp files.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>

#include "common/errs/errs.hpp"
#include "common/jsonrec/codec.hpp"
#include "configuration/core_config/raw_copy.hpp"
#include "configuration/core_config/repository.hpp"
#include "configuration/merge.hpp"
#include "configuration/persistor.hpp"
#include "configuration/saves.hpp"
#include "configuration/store_load.hpp"

namespace core_config {

/// The record `bytes` decode to, made from `prototype` (the record a store starts from); a member of
/// the wrong type keeps the prototype's value.
template <class Data>
Data decodeRecord(const Data& prototype, std::string_view bytes) {
  Data record = prototype;
  (void)record.Unmarshal(bytes);
  return record;
}

/// The save of staged bytes. When the file no longer holds `base` (the document as the store last had
/// it in common with the file), another process has saved since: the members the staged bytes changed
/// from `base` are made on the file's document instead (configuration::MergeChanges, the record's
/// lists by entry), in the staged form. A change is told between the records the two decode to, each
/// in its full form, whatever form was staged: a member `base` lacks that the record writes with its
/// default is no change, also when the raw copy holds it since a full write of the record. The raw
/// form keeps the file's extra members, keys sorted; the full form is the record's own, decoded from
/// the merge, with `stampKey` always the staged value. A file that holds no document is replaced by
/// the staged bytes.
template <class Data>
class stagedSave : public configuration::DataInterface {
 public:
  stagedSave(const Data& prototype, const std::optional<std::string>& base, std::string bytes, bool raw,
             std::string_view stampKey)
      : prototype_(prototype), base_(base), bytes_(std::move(bytes)), raw_(raw), stampKey_(stampKey) {}
  errs::Result<std::string> Marshal() override { return bytes_; }
  errs::Result<> Unmarshal(std::string_view) override { return errs::Fail("stagedSave: write only"); }
  void Rebase(const std::optional<std::string>& onDisk) override {
    if (!onDisk || !base_ || *onDisk == *base_) return;
    auto theirs = ParseDocument(*onDisk);
    auto ours = ParseDocument(raw_ ? fullForm(bytes_) : bytes_);
    auto before = ParseDocument(fullForm(*base_));
    if (!theirs || !theirs->is_object() || !ours || !ours->is_object()) return;
    jsonrec::Json merged = configuration::MergeChanges(before && before->is_object() ? *before : jsonrec::Json::object(),
                                                       *ours, std::move(*theirs), Data::kListsByEntry);
    if (raw_) {
      bytes_ = jsonrec::DumpSorted(merged, 2);
      return;
    }
    if (const std::string stamp(stampKey_); !stamp.empty() && ours->contains(stamp)) {
      jsonrec::SetMember(merged, stamp, jsonrec::Copy(ours->at(stamp)));
    }
    bytes_ = fullForm(jsonrec::Dump(merged));
  }
 private:
  std::string fullForm(std::string_view bytes) const {
    Data record = decodeRecord(prototype_, bytes);
    auto full = record.Marshal();
    return full ? std::move(*full) : std::string(bytes);
  }

  const Data& prototype_;
  const std::optional<std::string>& base_;
  std::string bytes_;
  bool raw_;
  std::string_view stampKey_;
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

/// One store's side of the save of a pair of documents whose waiting changes are written together
/// (storePair). Every call but hold() is made under the lock hold() gives.
class pairHalf {
 public:
  virtual ~pairHalf() = default;
  virtual std::unique_lock<std::shared_mutex> hold() = 0;
  /// The save of the waiting change, prepared (the new copy beside the document, its lock held); null
  /// when no change waits. A failure drops the change, as a failed save does.
  virtual errs::Result<std::unique_ptr<configuration::PreparedSave>> prepare() = 0;
  /// What prepare gave was committed (`saved`) or not.
  virtual void settle(bool saved) = 0;
  /// The other half could not be prepared: the waiting change, prepared or not, is dropped as the
  /// other's is, so that a later flush does not write it alone.
  virtual void drop() = 0;
  virtual void report(const errs::Error& err) = 0;
};

/// Two stores whose documents one operation changes together (the configuration's two documents): a
/// flush writes the waiting changes of both or of neither. Both new copies are written and synced
/// before either is renamed into place, so a document that cannot be written (a full disk, a folder
/// or a device at its path) leaves the other as it was; a document another program holds so that it
/// cannot be renamed (Windows, without sharing its deletion) fails its prepare alike. What remains is a
/// rename failing between the two renames: the failed half reports it, and the other, if it comes after,
/// is not renamed (its change dropped). A change one of them refused (its load failed) keeps
/// the other's waiting changes from being written for the rest of the run.
class storePair {
 public:
  void join(int side, pairHalf* half) {
    std::lock_guard guard(lock_);
    halves_[side] = half;
  }
  void leave(pairHalf* half) {
    std::lock_guard guard(lock_);
    for (auto*& h : halves_) h = h == half ? nullptr : h;
  }
  void refused() { refused_ = true; }

  void flush() {
    std::lock_guard guard(lock_);
    if (refused_) return;
    std::unique_lock<std::shared_mutex> holds[2];
    std::unique_ptr<configuration::PreparedSave> prepared[2];
    for (int i = 0; i < 2; ++i) {
      if (halves_[i] != nullptr) holds[i] = halves_[i]->hold();
    }
    for (int i = 0; i < 2; ++i) {
      if (halves_[i] == nullptr) continue;
      auto made = halves_[i]->prepare();
      if (!made) {
        for (auto* half : halves_) {
          if (half != nullptr) half->drop();
        }
        halves_[i]->report(made.error());
        return;
      }
      prepared[i] = std::move(*made);
    }
    // The renames are the commit point. One that fails ends the commit: the saves after it are dropped
    // unrenamed, as a save that could not be prepared drops them.
    bool failed = false;
    for (int i = 0; i < 2; ++i) {
      if (!prepared[i]) continue;
      if (failed) {
        prepared[i].reset();
        halves_[i]->drop();
        continue;
      }
      auto committed = prepared[i]->Commit();
      prepared[i].reset();
      halves_[i]->settle(committed.has_value());
      if (!committed) {
        halves_[i]->report(committed.error());
        failed = true;
      }
    }
  }

 private:
  std::mutex lock_;
  pairHalf* halves_[2] = {nullptr, nullptr};
  std::atomic<bool> refused_{false};
};

/// Data is a document record with Raw(). `stamp`, when given, runs before every full save; `stampKey`
/// names the member a full save stamps (by `stamp` or by the record's Marshal).
template <class Data>
class documentStore final : public configuration::PendingSave, private pairHalf {
 public:
  using Stamp = void (*)(Data&);

  documentStore(Data data, std::shared_ptr<configuration::Persistor> persistor, OnError onError,
                std::string_view stampKey, Stamp stamp = nullptr)
      : prototype_(data),
        data_(std::move(data)),
        persistor_(std::move(persistor)),
        load_(std::move(onError)),
        stamp_(stamp),
        stampKey_(stampKey) {
    configuration::RegisterPendingSave(this);
  }
  /// Writes what still waits, so that no change outlives its store unsaved.
  ~documentStore() override {
    configuration::UnregisterPendingSave(this);
    Flush();
    if (pair_) pair_->leave(this);
  }

  /// Makes this store side `side` (0 or 1) of `pair`, whose flush then writes its waiting changes.
  void joinPair(std::shared_ptr<storePair> pair, int side) {
    pair_ = std::move(pair);
    pair_->join(side, this);
  }
  documentStore(const documentStore&) = delete;
  documentStore& operator=(const documentStore&) = delete;

  /// Runs `step` on the loaded record under the reader lock and returns its result.
  template <class Step>
  auto read(Step step) {
    std::shared_lock guard(lock_);
    (void)init();
    return step(static_cast<const Data&>(data_));
  }

  /// Loads the document now, unless an operation has loaded it already: the load's failure.
  errs::Result<> load() {
    std::shared_lock guard(lock_);
    return init();
  }

  /// Changes the record, stamps it and saves the full form (the raw copy becomes what was written).
  template <class Step>
  void write(Step step) {
    std::unique_lock guard(lock_);
    if (!load_.BeforeChange([this] { return loadDocument(); })) return refused();
    step(data_);
    if (stamp_ != nullptr) stamp_(data_);
    // The full form is made once, when it is written or the raw copy is next needed, not per change.
    const bool deferred = configuration::SavesDeferred();
    if (deferred) configuration::NoteHeldSave();
    pending_.reset();
    fullPending_ = true;
    if (!deferred) flushLocked();
  }

  /// Changes the record and the raw copy (step(record, raw json)), then saves the raw copy with its
  /// keys sorted, extra keys included. No stamp.
  template <class Step>
  void writeRaw(Step step) {
    std::unique_lock guard(lock_);
    if (!load_.BeforeChange([this] { return loadDocument(); })) return refused();
    makeFullForm();
    step(data_, data_.Raw().Json());
    rawDocument raw(data_.Raw());
    stage(raw.Marshal(), true);
  }

  /// Writes the change that waits for a flush, unless it changes nothing.
  void Flush() override {
    if (pair_) return pair_->flush();
    std::unique_lock guard(lock_);
    flushLocked();
  }

  /// The file's record at the moment of the call (nothing when it holds none that can be read).
  using Reread = std::function<std::optional<Data>()>;
  /// Changes the record and the raw copy, as writeRaw's step does.
  using Change = std::function<void(const std::function<void(Data&, jsonrec::Json&)>&)>;

  /// Runs `step(reread, held, change)` while the document's lock is held (which other processes'
  /// saves, and this process's other locked steps, wait for), `held` a copy of the record as the step
  /// starts. The store's own lock is not held while the step runs, so the step may read the store (a
  /// request it sends may read the configuration). Unless the step fails, the raw copy is saved before
  /// the document's lock is released, with any change still waiting, merged as every save is; a save
  /// that fails is reported as any save's failure. Returns the step's result, or the lock's error when
  /// the step never ran.
  template <class Step>
  auto locked(Step step) -> decltype(step(std::declval<const Reread&>(), std::declval<const Data&>(),
                                          std::declval<const Change&>())) {
    using Out = decltype(step(std::declval<const Reread&>(), std::declval<const Data&>(), std::declval<const Change&>()));
    {  // loaded before the document's lock is taken: the load may take that lock itself
      std::shared_lock guard(lock_);
      if (auto loaded = load_.BeforeChange([this] { return loadDocument(); }); !loaded) {
        refused();
        return Out(std::unexpected(loaded.error()));
      }
    }
    std::optional<Out> out;
    std::optional<errs::Error> failedSave;
    auto held = persistor_->Locked([&](configuration::LockedDocument& document) -> errs::Result<> {
      const Reread reread = [&]() -> std::optional<Data> {
        auto bytes = document.Read();
        if (!bytes) return std::nullopt;
        return decodeRecord(prototype_, *bytes);
      };
      const Data before = read([](const Data& d) { return d; });
      const Change change = [this](const std::function<void(Data&, jsonrec::Json&)>& edit) {
        std::unique_lock guard(lock_);
        makeFullForm();
        edit(data_, data_.Raw().Json());
      };
      out.emplace(step(reread, before, change));
      if (!*out) return {};
      std::unique_lock guard(lock_);
      makeFullForm();
      rawDocument raw(data_.Raw());
      auto bytes = raw.Marshal();
      if (!bytes) {
        failedSave = bytes.error();
        return {};
      }
      pending_ = std::move(*bytes);
      pendingRaw_ = true;
      if (auto saved = saveThrough([&](configuration::DataInterface& save) { return document.Save(save); }); !saved) {
        failedSave = saved.error();
      }
      return {};
    });
    if (!out) return Out(std::unexpected(held.error()));  // the lock could not be had
    if (failedSave) report(*failedSave);
    return std::move(*out);
  }

 private:
  void stage(errs::Result<std::string> bytes, bool raw) {
    if (!bytes) {
      report(bytes.error());
      return;
    }
    const bool deferred = configuration::SavesDeferred();
    if (deferred) configuration::NoteHeldSave();
    pending_ = std::move(*bytes);
    pendingRaw_ = raw;
    if (!deferred) flushLocked();
  }

  void flushLocked() {
    if (auto saved = saveThrough([this](configuration::DataInterface& save) { return persistor_->Save(save); });
        !saved) {
      report(saved.error());
    }
  }

  // Saves the waiting change through `save` (the persistor's save, or one under a lock held already).
  template <class Save>
  errs::Result<> saveThrough(Save save) {
    makeFullForm();
    if (!pending_) return {};
    std::string bytes = std::move(*pending_);
    pending_.reset();
    if (base_ == bytes) return {};
    stagedSave<Data> staged(prototype_, base_, bytes, pendingRaw_, stampKey_);
    if (auto saved = save(staged); !saved) return saved;
    // What this store changes next is told from its own last save, whatever the file got merged.
    base_ = std::move(bytes);
    return {};
  }

  // The full form of a change that waits for it (the record's Marshal also makes the raw copy that form).
  void makeFullForm() {
    if (!fullPending_) return;
    fullPending_ = false;
    auto bytes = data_.Marshal();
    if (!bytes) {
      report(bytes.error());
      return;
    }
    pending_ = std::move(*bytes);
    pendingRaw_ = false;
  }

  // The one-time load, under whichever lock the first operation holds (readers share it).
  errs::Result<> init() {
    return load_.Ensure([this] { return loadDocument(); });
  }
  // A failed load leaves the record at the defaults.
  errs::Result<> loadDocument() {
    std::optional<std::string> seen;
    recordingDocument<Data> recording(data_, seen);
    if (auto loaded = persistor_->Load(recording); !loaded) {
      data_ = prototype_;  // nothing of a partly read document
      return loaded;
    }
    base_ = std::move(seen);
    return {};
  }
  void report(const errs::Error& err) override { load_.Report(err); }
  void refused() {
    if (pair_) pair_->refused();
  }

  std::unique_lock<std::shared_mutex> hold() override { return std::unique_lock(lock_); }
  errs::Result<std::unique_ptr<configuration::PreparedSave>> prepare() override {
    makeFullForm();
    if (!pending_) return nullptr;
    std::string bytes = std::move(*pending_);
    pending_.reset();
    if (base_ == bytes) return nullptr;
    staged_.emplace(prototype_, base_, bytes, pendingRaw_, stampKey_);
    auto prepared = persistor_->Prepare(*staged_);
    if (!prepared) {
      staged_.reset();
      return prepared;
    }
    preparedBytes_ = std::move(bytes);
    return prepared;
  }
  void settle(bool saved) override {
    if (saved) base_ = std::move(preparedBytes_);
    preparedBytes_.reset();
    staged_.reset();
  }
  void drop() override {
    makeFullForm();
    pending_.reset();
    settle(false);
  }

  const Data prototype_;  // the record before the load: what a document's bytes are decoded onto
  Data data_;
  std::shared_ptr<configuration::Persistor> persistor_;
  configuration::StoreLoad load_;  // the one-time load, its failure, and where failures go
  std::shared_mutex lock_;
  Stamp stamp_;
  std::string_view stampKey_;
  // The document as this store last had it in common with the file: the bytes it loaded, then the
  // bytes of its last save (before any merge); unknown when absent.
  std::optional<std::string> base_;
  std::optional<std::string> pending_;  // the bytes of a change not yet written
  bool pendingRaw_ = false;             // the pending bytes are the raw form
  bool fullPending_ = false;            // a change waits whose full form is not made yet
  std::shared_ptr<storePair> pair_;     // the pair whose flush writes this store's changes, if any
  std::optional<stagedSave<Data>> staged_;   // the save the pair's flush has prepared
  std::optional<std::string> preparedBytes_;  // its bytes, before any merge
};

/// The token pair of `store`'s record (the members `pair` names, keyed `keys` in the document) after a
/// refresh, by the rule of Repository::RefreshIAMTokens.
template <class Data>
errs::Result<TokenPair> refreshTokenPair(documentStore<Data>& store, std::string Data::*token,
                                         std::string Data::*refreshToken, const TokenPair& keys,
                                         const TokenRefresher& refresher) {
  using Store = documentStore<Data>;
  return store.locked([&](const typename Store::Reread& reread, const Data& held,
                          const typename Store::Change& change) -> errs::Result<TokenPair> {
    auto take = [&](TokenPair pair) {
      change([&](Data& data, jsonrec::Json& raw) {
        data.*token = pair.Token;
        data.*refreshToken = pair.RefreshToken;
        jsonrec::SetMember(raw, keys.Token, pair.Token);
        jsonrec::SetMember(raw, keys.RefreshToken, pair.RefreshToken);
      });
      return pair;
    };
    // A pair another run stored since this one read the document.
    auto newer = [&]() -> std::optional<TokenPair> {
      auto current = reread();
      if (!current || ((*current).*refreshToken).empty() || (*current).*refreshToken == held.*refreshToken) {
        return std::nullopt;
      }
      return TokenPair{(*current).*token, (*current).*refreshToken};
    };
    if (auto stored = newer()) return take(std::move(*stored));
    auto refreshed = refresher.Refresh(held.*refreshToken);
    if (refreshed) return take(std::move(*refreshed));
    if (refresher.Refused && refresher.Refused(refreshed.error())) {
      if (auto stored = newer()) return take(std::move(*stored));
    }
    return refreshed;
  });
}

}  // namespace core_config
