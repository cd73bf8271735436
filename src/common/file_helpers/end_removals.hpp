// What an end signal removes before it ends the process: the entries a run made and removes on every way
// out, the saves' temporary files among them (end_removals.cpp). The end-signal watch (common/process)
// starts the registry and empties it; the saves register their temporary files from their making to their
// rename.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace file_helpers {

/// What an entry's owner may still do once an end signal has been taken.
enum class AfterEndSignal {
  /// Nothing: no entry is made or kept any more (a download, the update's new executable), and the watch
  /// removes the entry first, before its step.
  Refused,
  /// A save's new copy: made and kept until the watch has written the saves (its step, which waits for a
  /// store's save under way), and removed then; from then on only the watch's own thread makes and keeps
  /// one, unregistered.
  UntilTheSavesAreWritten,
};

/// The registration of a file or a folder that the end-signal watch removes, with everything inside it,
/// before the signal ends the process, once. Dropping the registration leaves the entry where it is: its
/// owner removes it, or keeps it. Making, keeping and removing are steps under one lock, so `make` and
/// `keep` register nothing themselves. Until the watch runs, nothing is registered.
class EndRemoval {
 public:
  EndRemoval() = default;
  EndRemoval(EndRemoval&& other) noexcept;
  EndRemoval& operator=(EndRemoval&& other) noexcept;
  ~EndRemoval();

  /// Runs `make`, which makes the entry and gives its path (empty: it made none), and registers that path
  /// as one step: an end signal meanwhile waits for the registration and then removes the entry. Once an
  /// end signal has been taken, `make` does not run and nothing is registered, unless `after` lets it.
  static EndRemoval Made(const std::function<std::string()>& make,
                         AfterEndSignal after = AfterEndSignal::Refused);

  /// Runs `keep`, which puts the entry in its place (or leaves it for good), and drops the registration as
  /// one step, unless an end signal has been taken (and the `after` of Made does not let it): then `keep`
  /// does not run, the registration stays, and the result is false.
  bool KeepWith(const std::function<void()>& keep);

  /// Whether a path is registered.
  explicit operator bool() const { return id_ != 0; }

 private:
  EndRemoval(std::uint64_t id, AfterEndSignal after) : id_(id), after_(after) {}
  std::uint64_t id_ = 0;
  AfterEndSignal after_ = AfterEndSignal::Refused;
};

/// Has `start` run once, before the first save's new copy is made (AfterEndSignal::UntilTheSavesAreWritten):
/// what starts the end-signal watch, and with it this registry, so that a run that writes a file has its copy
/// removed by an end signal whatever else it does.
void OnFirstSave(void (*start)());

/// From this call on, entries are registered, and `signalTaken` tells whether an end signal has been taken
/// (the end-signal watch, when it starts).
void StartEndRemovals(bool (*signalTaken)());

/// Removes every registered entry of AfterEndSignal::Refused, once: the watch's first step. A later call
/// waits for the first one's removals. The calling thread then makes and keeps saves unregistered.
void RemoveAtEnd();

/// Removes the saves' new copies still registered, once: the watch's last step, after its own saves.
void RemoveSavesAtEnd();

}  // namespace file_helpers
