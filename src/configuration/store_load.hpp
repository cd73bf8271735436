// The load rule of every configuration store.
#pragma once

#include <mutex>
#include <optional>
#include <utility>

#include "common/errs/errs.hpp"
#include "configuration/store_failures.hpp"

namespace configuration {

/// A store's document is loaded once, at the store's first operation; a store whose load failed reads
/// as its defaults and refuses every change with the load's error, so it is never written by that run.
/// Failures go to the store's sink (a StoreFailures' Recorder in the client; none for a store that only
/// gives them as values) once the load is over, never from inside the one-time guard, so a sink that
/// unwinds leaves a loaded store behind; while the sink runs, FlushSaves does nothing.
class StoreLoad {
 public:
  explicit StoreLoad(StoreErrorSink sink = {}) : sink_(std::move(sink)) {}
  StoreLoad(const StoreLoad&) = delete;
  StoreLoad& operator=(const StoreLoad&) = delete;

  /// Runs `load` (errs::Result<>()) on the first call only, under whichever lock the caller holds;
  /// concurrent first calls wait for the one load. Its failure is reported by the call that ran it.
  /// Gives the load's failure, on every call.
  template <class Load>
  errs::Result<> Ensure(Load&& load) {
    bool first = false;
    std::call_once(once_, [&] {
      first = true;
      if (auto loaded = std::forward<Load>(load)(); !loaded) failure_ = loaded.error();
    });
    if (first && later_) Report(*std::exchange(later_, std::nullopt));
    if (!failure_) return {};
    if (first) Report(*failure_);
    return std::unexpected(*failure_);
  }

  /// Called by the load: a failure that does not fail it (the save of a repair), reported by Ensure once
  /// the load is over.
  void ReportAfterLoad(errs::Error err) { later_ = std::move(err); }

  /// Ensure before a change: a store whose load failed refuses it, reporting the load's failure again,
  /// which is then the change's error. The change is made only when this succeeds.
  template <class Load>
  errs::Result<> BeforeChange(Load&& load) {
    auto loaded = Ensure(std::forward<Load>(load));
    if (!loaded) Report(loaded.error());
    return loaded;
  }

  /// The load's failure; nothing before the load or when it succeeded.
  const std::optional<errs::Error>& Failure() const { return failure_; }

  /// Gives `err` (a load's, a refusal's or a save's failure) to the sink.
  void Report(const errs::Error& err) const;

 private:
  StoreErrorSink sink_;
  std::once_flag once_;
  std::optional<errs::Error> failure_;  // set once, inside the one-time load
  std::optional<errs::Error> later_;    // ReportAfterLoad's, until the load's caller reports it
};

}  // namespace configuration
