// Deferred saving: stores keep their changes in memory and write them at the next flush.
#pragma once

namespace configuration {

/// A store that may hold a change not yet written.
class PendingSave {
 public:
  virtual ~PendingSave() = default;
  /// Writes the waiting change, if any.
  virtual void Flush() = 0;
};

/// Turns deferred saving on or off for the process. Off (the default), every change is written before
/// its setter returns; on, a store writes its changes when FlushSaves runs.
void DeferSaves(bool on);
bool SavesDeferred();

void RegisterPendingSave(PendingSave* store);

/// Has `hook` run once, when a store first holds a change back (deferred saving): what writes waiting
/// saves when a signal ends the process is started only by a run that has some.
void OnFirstHeldSave(void (*hook)());
/// Told by a store that is about to hold a change back.
void NoteHeldSave();
void UnregisterPendingSave(PendingSave* store);

/// Writes what every store holds back. The client calls it before a child process starts, before a
/// prompt reads, and when the process ends. Does nothing while a store reports an error.
void FlushSaves();

/// Has `check` run by SaveBeforeSuccess once the waiting saves are written: the run's own check, which
/// ends the run there when a save that it needs has failed.
void OnSuccessAfterSaves(void (*check)());

/// Called before the client reports success (the UI's "OK"): writes what every store holds back, then runs
/// the check of OnSuccessAfterSaves, so that a change is reported as made only once it is saved.
void SaveBeforeSuccess();

/// While one lives, FlushSaves does nothing: a store's error report may end the process, and the
/// exit path must not come back into the store that is reporting.
class FlushBlocker {
 public:
  FlushBlocker();
  ~FlushBlocker();
  FlushBlocker(const FlushBlocker&) = delete;
  FlushBlocker& operator=(const FlushBlocker&) = delete;
};

}  // namespace configuration
