// The process-wide list of stores with deferred saves.
#include "configuration/saves.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace configuration {
namespace {

std::atomic<bool> deferred{false};
std::atomic<int> blockers{0};
std::atomic<void (*)()> firstHeld{nullptr};
std::atomic<void (*)()> successCheck{nullptr};

struct registry {
  std::recursive_mutex lock;
  std::vector<PendingSave*> stores;
};

registry& stores() {
  static registry* r = new registry;  // never destroyed: stores may unregister during exit
  return *r;
}

}  // namespace

void DeferSaves(bool on) { deferred = on; }
bool SavesDeferred() { return deferred; }

void RegisterPendingSave(PendingSave* store) {
  auto& r = stores();
  std::lock_guard guard(r.lock);
  r.stores.push_back(store);
}

void OnFirstHeldSave(void (*hook)()) { firstHeld = hook; }

void NoteHeldSave() {
  if (auto* hook = firstHeld.exchange(nullptr)) hook();
}

void UnregisterPendingSave(PendingSave* store) {
  auto& r = stores();
  std::lock_guard guard(r.lock);
  std::erase(r.stores, store);
}

void FlushSaves() {
  if (blockers > 0) return;
  auto& r = stores();
  std::lock_guard guard(r.lock);
  // By index: a store may leave the list while the process ends inside a flush.
  for (size_t i = 0; i < r.stores.size(); ++i) r.stores[i]->Flush();
}

void OnSuccessAfterSaves(void (*check)()) { successCheck = check; }

void SaveBeforeSuccess() {
  if (blockers > 0) return;  // a store's report is under way
  FlushSaves();
  if (auto* check = successCheck.load()) check();
}

FlushBlocker::FlushBlocker() { ++blockers; }
FlushBlocker::~FlushBlocker() { --blockers; }

}  // namespace configuration
