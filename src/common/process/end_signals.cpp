// What the end-signal watch removes before the signal ends the process, the same on every system.
#include "common/process/end_signals.hpp"

#include <map>
#include <mutex>
#include <utility>

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_system.hpp"
#include "common/process/end_watch.hpp"

namespace process {
namespace {

struct registry {
  // Held while an entry is made and registered, put in place and released, or removed by the watch.
  std::mutex lock;
  std::map<std::uint64_t, std::string> entries;
  std::uint64_t last = 0;
  bool removed = false;  // the watch has removed them: nothing is registered any more
};

registry& entries() {
  static auto* r = new registry;  // never destroyed: the watch may run while the process exits
  return *r;
}

void unregister(std::uint64_t id) {
  if (id == 0) return;
  auto& r = entries();
  std::lock_guard guard(r.lock);
  r.entries.erase(id);
}

}  // namespace

namespace detail {

void RemoveRegistered() {
  auto& r = entries();
  std::lock_guard guard(r.lock);
  if (r.removed) return;
  r.removed = true;
  for (const auto& [id, path] : r.entries) {
    // The run goes on meanwhile: a file it adds to a folder being removed fails that removal once.
    for (int attempt = 0; attempt < 3 && !file_helpers::RemoveTree(path); ++attempt) {
    }
  }
  r.entries.clear();
}

}  // namespace detail

RemovedOnEnd::RemovedOnEnd(RemovedOnEnd&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

RemovedOnEnd& RemovedOnEnd::operator=(RemovedOnEnd&& other) noexcept {
  if (this != &other) {
    unregister(id_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

RemovedOnEnd::~RemovedOnEnd() { unregister(id_); }

RemovedOnEnd RemovedOnEnd::Made(const std::function<std::string()>& make) {
  // Watched before anything is made, so that no signal ends the process by its default action meanwhile.
  detail::StartEndWatch();
  auto& r = entries();
  std::lock_guard guard(r.lock);
  if (r.removed || Ending()) return {};
  std::string path = make();
  if (path.empty()) return {};
  r.entries.emplace(++r.last, std::move(path));
  return RemovedOnEnd(r.last);
}

bool RemovedOnEnd::KeepWith(const std::function<void()>& keep) {
  auto& r = entries();
  std::lock_guard guard(r.lock);
  if (r.removed || Ending()) return false;
  keep();
  r.entries.erase(id_);
  id_ = 0;
  return true;
}

}  // namespace process
