// The first failure that the configuration stores of a run report.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "common/errs/errs.hpp"

namespace configuration {

/// Where a configuration store gives its load and save failures.
using StoreErrorSink = std::function<void(const errs::Error&)>;

/// Collects the first load or save failure that a run's configuration stores report through their error
/// callback (Recorder); the stores go on with what they hold, and the code that needs them gives that
/// failure as its own. The core's start-up, the plug-in context and `dv init` each share one with their
/// stores.
class StoreFailures {
 public:
  /// Keeps the first failure reported; safe from any thread and under a store's lock.
  void Record(const errs::Error& err);
  /// The first failure, as its store reported it.
  std::optional<errs::Error> First() const;

  /// A store's error callback that records into `failures`.
  static StoreErrorSink Recorder(std::shared_ptr<StoreFailures> failures);

 private:
  mutable std::mutex lock_;
  std::optional<errs::Error> first_;
};

}  // namespace configuration
