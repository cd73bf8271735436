// The end-signal watch over the console's control events: the system calls the handler on a thread of
// its own, so the step runs there, and the next handler (the default one) ends the process.
#include "common/process/end_signals.hpp"

#include <windows.h>

#include <atomic>

namespace process {
namespace {

std::atomic<void (*)()> gBeforeEnd{nullptr};
std::atomic<bool> gEnding{false};

BOOL WINAPI onControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (!gEnding.exchange(true)) {
        if (auto* beforeEnd = gBeforeEnd.load()) beforeEnd();
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void WatchEndSignals(void (*beforeEnd)()) {
  const bool first = gBeforeEnd.exchange(beforeEnd) == nullptr;
  if (first) ::SetConsoleCtrlHandler(onControlEvent, TRUE);
}

}  // namespace process
