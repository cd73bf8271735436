// The last step before an interrupt, termination or hang-up signal ends the process
// (end_signals.cpp, end_signals_posix.cpp, end_signals_windows.cpp).
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "common/file_helpers/end_removals.hpp"

namespace process {

/// From this call on, the first interrupt (Ctrl-C), termination or hang-up signal runs `beforeEnd`
/// on a thread of its own, outside the signal handler, and then ends the process as the signal would
/// have. Before `beforeEnd`, the watch removes what is registered with RemovedOnEnd; after it, the new copies
/// of the saves still under way (file_helpers::EndRemoval): a save goes on while `beforeEnd` writes the saves
/// (and waits for a store's save under way), none is made or renamed after, but by the watch. Another such
/// signal meanwhile ends the process no sooner than the first removals are done, and one while `beforeEnd`
/// runs ends it without waiting for `beforeEnd`, once what is left of the saves' copies is removed. A signal the process ignores (nohup) stays ignored, and those who take a
/// signal over for a while (IgnoreInterrupts, the child's signal forwarding, the hidden-input watcher)
/// give it back to this watch afterwards.
/// Meant to be called once, at the start of a run; a later call only changes `beforeEnd`.
void WatchEndSignals(void (*beforeEnd)());

/// Has the watch (with the step WatchEndSignals gives, if any) start before the first save's new copy is made,
/// so that an end signal removes it in every run that writes a file (file_helpers::OnFirstSave). Called at the
/// start of a run.
void WatchEndSignalsFromFirstSave();

/// Whether an end signal has been taken: the watch is ending the process.
bool Ending();

/// When an end signal has been taken, waits for the watch to end the process by it, so that a run asked to
/// end ends by the signal and in no other way; returns at once otherwise.
void AwaitEnd();

/// A file or a folder that a run made and removes on every way out (a download, a new file not yet in its
/// place): while it is registered, the end-signal watch removes it, with everything inside it, before the
/// signal ends the process, once. Registering starts the watch (with the step WatchEndSignals gave, if any).
/// Dropping the registration leaves the entry where it is: its owner removes it, or keeps it.
class RemovedOnEnd {
 public:
  RemovedOnEnd() = default;
  RemovedOnEnd(RemovedOnEnd&& other) noexcept;
  RemovedOnEnd& operator=(RemovedOnEnd&& other) noexcept;
  ~RemovedOnEnd();

  /// Runs `make`, which makes the entry and gives its path (empty: it made none), and registers that path
  /// as one step: an end signal meanwhile waits for the registration and then removes the entry. Once an
  /// end signal has been taken, `make` does not run and nothing is registered.
  static RemovedOnEnd Made(const std::function<std::string()>& make);

  /// Runs `keep`, which puts the entry in its place (or leaves it for good), and drops the registration as
  /// one step, unless an end signal has been taken: then `keep` does not run, the registration stays, and
  /// the result is false.
  bool KeepWith(const std::function<void()>& keep);

  /// Whether a path is registered.
  explicit operator bool() const { return static_cast<bool>(entry_); }

 private:
  explicit RemovedOnEnd(file_helpers::EndRemoval entry) : entry_(std::move(entry)) {}
  file_helpers::EndRemoval entry_;
};

}  // namespace process
