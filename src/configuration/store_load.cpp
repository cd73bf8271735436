// The report of a store's failure.
#include "configuration/store_load.hpp"

#include "configuration/saves.hpp"

namespace configuration {

void StoreLoad::Report(const errs::Error& err) const {
  if (!sink_) return;
  // The sink may end the process, and the exit path must not come back into the reporting store.
  FlushBlocker blocker;
  sink_(err);
}

}  // namespace configuration
