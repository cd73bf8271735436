// The registry of what the end-signal watch removes before the signal ends the process, the same on every
// system.
#include "common/file_helpers/end_removals.hpp"

#include <map>
#include <mutex>
#include <utility>

#include "common/file_helpers/file_system.hpp"

namespace file_helpers {
namespace {

struct registry {
  // Held while an entry is made and registered, put in place and released, or removed by the watch.
  std::mutex lock;
  std::map<std::uint64_t, std::string> entries;
  std::uint64_t last = 0;
  bool (*signalTaken)() = nullptr;  // set once the watch runs: until then nothing is registered
  bool removed = false;             // the watch has removed them: nothing is registered any more
};

// This thread has removed the entries, or waited for their removal (a further end signal's).
thread_local bool tRemover = false;

registry& entries() {
  static auto* r = new registry;  // never destroyed: the watch may run while the process exits
  return *r;
}

// Whether an entry is neither made nor kept any more, under the registry's lock.
bool refused(const registry& r, AfterEndSignal after) {
  if (r.removed) return after != AfterEndSignal::ByTheRemover || !tRemover;
  return r.signalTaken != nullptr && r.signalTaken();
}

void unregister(std::uint64_t id) {
  if (id == 0) return;
  auto& r = entries();
  std::lock_guard guard(r.lock);
  r.entries.erase(id);
}

}  // namespace

EndRemoval::EndRemoval(EndRemoval&& other) noexcept
    : id_(std::exchange(other.id_, 0)), after_(other.after_) {}

EndRemoval& EndRemoval::operator=(EndRemoval&& other) noexcept {
  if (this != &other) {
    unregister(id_);
    id_ = std::exchange(other.id_, 0);
    after_ = other.after_;
  }
  return *this;
}

EndRemoval::~EndRemoval() { unregister(id_); }

EndRemoval EndRemoval::Made(const std::function<std::string()>& make, AfterEndSignal after) {
  auto& r = entries();
  std::lock_guard guard(r.lock);
  if (refused(r, after)) return {};
  std::string path = make();
  // Nothing removes what is made before the watch runs, nor after its removals.
  if (path.empty() || r.signalTaken == nullptr || r.removed) return {0, after};
  r.entries.emplace(++r.last, std::move(path));
  return {r.last, after};
}

bool EndRemoval::KeepWith(const std::function<void()>& keep) {
  auto& r = entries();
  std::lock_guard guard(r.lock);
  if (refused(r, after_)) return false;
  keep();
  r.entries.erase(id_);
  id_ = 0;
  return true;
}

void StartEndRemovals(bool (*signalTaken)()) {
  auto& r = entries();
  std::lock_guard guard(r.lock);
  r.signalTaken = signalTaken;
}

void RemoveAtEnd() {
  auto& r = entries();
  std::lock_guard guard(r.lock);
  tRemover = true;
  if (r.removed) return;
  r.removed = true;
  for (const auto& [id, path] : r.entries) {
    // The run goes on meanwhile: a file it adds to a folder being removed fails that removal once.
    for (int attempt = 0; attempt < 3 && !RemoveTree(path); ++attempt) {
    }
  }
  r.entries.clear();
}

}  // namespace file_helpers
