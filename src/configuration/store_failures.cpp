// The first failure of a run's configuration stores.
#include "configuration/store_failures.hpp"

#include <utility>

namespace configuration {

void StoreFailures::Record(const errs::Error& err) {
  std::lock_guard guard(lock_);
  if (!first_) first_ = err;
}

std::optional<errs::Error> StoreFailures::First() const {
  std::lock_guard guard(lock_);
  return first_;
}

StoreErrorSink StoreFailures::Recorder(std::shared_ptr<StoreFailures> failures) {
  return [failures = std::move(failures)](const errs::Error& err) { failures->Record(err); };
}

}  // namespace configuration
