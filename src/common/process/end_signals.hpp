// The last step before an interrupt, termination or hang-up signal ends the process
// (end_signals_posix.cpp, end_signals_windows.cpp).
#pragma once

namespace process {

/// From this call on, the first interrupt (Ctrl-C), termination or hang-up signal runs `beforeEnd`
/// on a thread of its own, outside the signal handler, and then ends the process as the signal would
/// have; another such signal while `beforeEnd` runs ends the process at once. A signal the process
/// ignores (nohup) stays ignored, and those who take a signal over for a while (IgnoreInterrupts,
/// the child's signal forwarding, the hidden-input watcher) give it back to this watch afterwards.
/// Meant to be called once, at the start of a run; a later call only changes `beforeEnd`.
void WatchEndSignals(void (*beforeEnd)());

}  // namespace process
