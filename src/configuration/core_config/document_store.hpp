// The store of one configuration document: loaded once at first use, read under a shared lock,
// changed and saved whole under an exclusive lock. Meant for the package's .cpp files.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "common/errs/errs.hpp"
#include "configuration/core_config/raw_copy.hpp"
#include "configuration/core_config/repository.hpp"
#include "configuration/persistor.hpp"

namespace core_config {

/// Data is a document record with Raw(). `stamp`, when given, runs before every full save.
template <class Data>
class documentStore {
 public:
  using Stamp = void (*)(Data&);

  documentStore(Data data, std::shared_ptr<configuration::Persistor> persistor, OnError onError, Stamp stamp = nullptr)
      : data_(std::move(data)), persistor_(std::move(persistor)), onError_(std::move(onError)), stamp_(stamp) {}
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
    if (auto saved = persistor_->Save(data_); !saved) report(saved.error());
  }

  /// Changes the record and the raw copy (step(record, raw json)), then saves the raw copy with its
  /// keys sorted, extra keys included. No stamp.
  template <class Step>
  void writeRaw(Step step) {
    std::unique_lock guard(lock_);
    init();
    step(data_, data_.Raw().Json());
    rawDocument raw(data_.Raw());
    if (auto saved = persistor_->Save(raw); !saved) report(saved.error());
  }

 private:
  // The one-time load, under whichever lock the first operation holds; concurrent first
  // operations (readers share the lock) wait here for the single load.
  void init() {
    std::call_once(initOnce_, [this] {
      if (auto loaded = persistor_->Load(data_); !loaded) report(loaded.error());
    });
  }
  void report(const errs::Error& err) {
    if (onError_) onError_(err);
  }

  Data data_;
  std::shared_ptr<configuration::Persistor> persistor_;
  std::once_flag initOnce_;
  std::shared_mutex lock_;
  OnError onError_;
  Stamp stamp_;
};

}  // namespace core_config
