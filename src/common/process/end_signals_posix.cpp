// The end-signal watch over POSIX signals: the handler writes the signal's number to a pipe, and a
// watcher thread does the rest.
#include "common/process/end_signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <mutex>
#include <thread>

#include "common/file_helpers/end_removals.hpp"
#include "common/process/end_watch.hpp"

namespace process {
namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> gPipe{-1};  // write end, read by the handler
std::atomic<bool> gEnding{false};
std::atomic<bool> gRemoved{false};  // the watch has removed the registered entries
std::atomic<bool> gFurther{false};  // a thread waits for a further signal during the watch's step
std::atomic<void (*)()> gBeforeEnd{nullptr};

// Ends the process by `sig` with its default action, from a handler or from the watcher thread.
void endByDefaultAction(int sig) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(sig, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::kill(::getpid(), sig);
  ::_exit(128 + sig);  // not reached unless the signal could not end the process
}

void onEndSignal(int sig) {
  const int savedErrno = errno;
  const int fd = gPipe.load();
  if (fd < 0) endByDefaultAction(sig);
  if (gEnding.exchange(true)) {
    // A further signal waits for nothing but the removals, which the first one's end follows; during the
    // watch's step it ends the process once what is left of the saves' copies is removed.
    if (gRemoved.load()) {
      auto byte = static_cast<unsigned char>(sig);
      if (!gFurther.load() || ::write(fd, &byte, 1) != 1) endByDefaultAction(sig);
    }
    errno = savedErrno;
    return;
  }
  auto byte = static_cast<unsigned char>(sig);
  if (::write(fd, &byte, 1) != 1) endByDefaultAction(sig);
  errno = savedErrno;
}

void watch(int fd) {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t n = ::read(fd, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return;
    file_helpers::RemoveAtEnd();
    try {
      std::thread([fd] {
        unsigned char further = 0;
        ssize_t got = 0;
        while ((got = ::read(fd, &further, 1)) < 0 && errno == EINTR) {
        }
        if (got != 1) return;
        file_helpers::RemoveSavesAtEnd();
        endByDefaultAction(further);
      }).detach();
      gFurther.store(true);
    } catch (...) {
      // Without that thread a further signal ends the process at once.
    }
    gRemoved.store(true);
    if (auto* beforeEnd = gBeforeEnd.load()) beforeEnd();
    file_helpers::RemoveSavesAtEnd();
    endByDefaultAction(byte);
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
  for (;;) ::pause();  // the watch ends the process
}

void detail::StartEndWatch() {
  static std::mutex starting;
  std::lock_guard guard(starting);
  if (gPipe.load() >= 0) return;
  file_helpers::StartEndRemovals(&Ending);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  // The watcher takes none of the signals itself: they reach the handler on another thread.
  sigset_t ends, previous;
  sigemptyset(&ends);
  for (int sig : kEndSignals) sigaddset(&ends, sig);
  ::pthread_sigmask(SIG_BLOCK, &ends, &previous);
  try {
    std::thread(watch, fds[0]).detach();
  } catch (...) {
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(fds[0]);
    ::close(fds[1]);
    return;
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  gPipe.store(fds[1]);
  struct sigaction action {};
  action.sa_handler = onEndSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int sig : kEndSignals) {
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
}

}  // namespace process
