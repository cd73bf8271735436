// The registry of what the end-signal watch removes before the signal ends the process, the same on every
// system.
#include "common/file_helpers/end_removals.hpp"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "common/file_helpers/file_system.hpp"

namespace file_helpers {
namespace {

struct registry {
  // Held while an entry is made and registered, put in place and released, or removed by the watch.
  std::mutex lock;
  struct entry {
    std::string path;
    AfterEndSignal after;
  };
  std::map<std::uint64_t, entry> entries;
  std::uint64_t last = 0;
  bool (*signalTaken)() = nullptr;  // set once the watch runs: until then nothing is registered
  bool removed = false;       // the watch has removed the entries refused after an end signal
  bool savesRemoved = false;  // and the saves' copies: nothing is registered any more
};

std::atomic<void (*)()> gOnFirstSave{nullptr};

// This thread has removed the entries, or waited for their removal (a further end signal's).
thread_local bool tRemover = false;

registry& entries() {
  static auto* r = new registry;  // never destroyed: the watch may run while the process exits
  return *r;
}

// Whether an entry is neither made nor kept any more, under the registry's lock.
bool refused(const registry& r, AfterEndSignal after) {
  if (after == AfterEndSignal::Refused) return r.removed || (r.signalTaken != nullptr && r.signalTaken());
  return r.savesRemoved && !tRemover;
}

// Removes the entries `which` selects, each tried three times: the run goes on meanwhile, and a file it adds
// to a folder being removed fails that removal once.
template <class Which>
void removeEntries(registry& r, Which which) {
  for (auto it = r.entries.begin(); it != r.entries.end();) {
    if (!which(it->second.after)) {
      ++it;
      continue;
    }
    for (int attempt = 0; attempt < 3 && !RemoveTree(it->second.path); ++attempt) {
    }
    it = r.entries.erase(it);
  }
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
  // Started outside the lock: the watch's start takes it.
  if (after != AfterEndSignal::Refused) {
    if (auto* start = gOnFirstSave.exchange(nullptr)) start();
  }
  auto& r = entries();
  std::lock_guard guard(r.lock);
  if (refused(r, after)) return {};
  std::string path = make();
  // Nothing removes what is made before the watch runs, nor after its removals.
  if (path.empty() || r.signalTaken == nullptr || r.savesRemoved) return {0, after};
  r.entries.emplace(++r.last, registry::entry{std::move(path), after});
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

void OnFirstSave(void (*start)()) { gOnFirstSave.store(start); }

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
  removeEntries(r, [](AfterEndSignal after) { return after == AfterEndSignal::Refused; });
}

void RemoveSavesAtEnd() {
  auto& r = entries();
  std::lock_guard guard(r.lock);
  tRemover = true;
  r.removed = true;
  if (r.savesRemoved) return;
  r.savesRemoved = true;
  removeEntries(r, [](AfterEndSignal) { return true; });
}

}  // namespace file_helpers
