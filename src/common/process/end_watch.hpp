// Between the end-signal watch of each system and the registrations of what it removes.
#pragma once

namespace process::detail {

/// Starts the system's end-signal watch, keeping the step it has (end_signals_posix.cpp,
/// end_signals_windows.cpp), and with it the registry of what it removes (file_helpers::StartEndRemovals),
/// which it empties in two steps: what is refused after an end signal first (file_helpers::RemoveAtEnd), the
/// saves' copies after the watch's own step has written the saves (file_helpers::RemoveSavesAtEnd).
void StartEndWatch();

}  // namespace process::detail
