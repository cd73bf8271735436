// Between the end-signal watch of each system and the registry of what it removes.
#pragma once

namespace process::detail {

/// Starts the system's end-signal watch, keeping the step it has (end_signals_posix.cpp,
/// end_signals_windows.cpp).
void StartEndWatch();

/// Removes every entry registered with RemovedOnEnd, once; the watch's first step (end_signals.cpp).
void RemoveRegistered();

}  // namespace process::detail
