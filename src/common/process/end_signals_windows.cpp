// The end-signal watch over the console's control events: the system calls the handler on a thread of
// its own, so the step runs there, and the next handler (the default one) ends the process.
#include "common/process/end_signals.hpp"

#include <windows.h>

#include <atomic>

#include "common/file_helpers/end_removals.hpp"
#include "common/process/end_watch.hpp"

namespace process {
namespace {

std::atomic<void (*)()> gBeforeEnd{nullptr};
std::atomic<bool> gEnding{false};
std::atomic<bool> gWatching{false};

BOOL WINAPI onControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (!gEnding.exchange(true)) {
        file_helpers::RemoveAtEnd();
        if (auto* beforeEnd = gBeforeEnd.load()) beforeEnd();
        file_helpers::RemoveSavesAtEnd();
      } else {
        // A further event ends the process once the first one's removals are done, not before, and what is
        // left of the saves' copies removed.
        file_helpers::RemoveAtEnd();
        file_helpers::RemoveSavesAtEnd();
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void WatchEndSignals(void (*beforeEnd)()) {
  gBeforeEnd.store(beforeEnd);
  detail::StartEndWatch();
}

bool Ending() { return gEnding.load(); }

void AwaitEnd() {
  if (!gEnding.load()) return;
  for (;;) ::Sleep(INFINITE);  // the next control handler ends the process
}

void detail::StartEndWatch() {
  if (gWatching.exchange(true)) return;
  file_helpers::StartEndRemovals(&Ending);
  ::SetConsoleCtrlHandler(onControlEvent, TRUE);
}

}  // namespace process
