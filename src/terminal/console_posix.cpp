// The console layer on POSIX terminals: isatty, termios modes, plain reads and writes, a no-echo read and
// its signal watcher.
#include "terminal/console.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/file_helpers/file_helpers.hpp"

namespace terminal {

namespace {

// Write end of the watcher's pipe, read by the signal handler; -1 when no watcher runs.
std::atomic<int> gSignalPipe{-1};

void onSignal(int sig) {
  int savedErrno = errno;
  int fd = gSignalPipe.load();
  if (fd >= 0) {
    auto byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

constexpr int kWatchedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
constexpr unsigned char kStopByte = 0;

// While alive, a signal that would end or stop the process (and that it does not ignore) first gives `fd` its
// `mode` back:
// SIGINT and SIGTERM then end the process with exit code 2; SIGHUP and SIGQUIT end it as they
// would have; SIGTSTP stops it, and once continued the input is hidden (`hidden`) again.
// Handlers only write the signal number to a pipe; the watcher thread does the rest.
class InterruptWatcher {
 public:
  static errs::Result<std::unique_ptr<InterruptWatcher>> Start(int fd, const termios& mode, const termios& hidden) {
    auto watcher = std::unique_ptr<InterruptWatcher>(new InterruptWatcher(fd, mode, hidden));
    if (::pipe2(watcher->pipe_, O_CLOEXEC) != 0) return errs::Fail(errs::FromErrno(errno, "pipe"));
    try {
      watcher->thread_ = std::thread([w = watcher.get()] { w->watch(); });
    } catch (const std::system_error& e) {
      return errs::Fail(errs::New(e.what()));
    }
    gSignalPipe.store(watcher->pipe_[1]);
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kWatchedSignals); ++i) {
      // A signal the process ignores (nohup, a background job) stays ignored at the prompt.
      struct sigaction current {};
      if (::sigaction(kWatchedSignals[i], nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
      ::sigaction(kWatchedSignals[i], &action, &watcher->previous_[i]);
      watcher->taken_[i] = true;
    }
    watcher->registered_ = true;
    return watcher;
  }

  InterruptWatcher(const InterruptWatcher&) = delete;
  InterruptWatcher& operator=(const InterruptWatcher&) = delete;

  ~InterruptWatcher() {
    if (registered_) {
      for (size_t i = 0; i < std::size(kWatchedSignals); ++i) {
        if (taken_[i]) ::sigaction(kWatchedSignals[i], &previous_[i], nullptr);
      }
      gSignalPipe.store(-1);
    }
    if (thread_.joinable()) {
      [[maybe_unused]] ssize_t n = ::write(pipe_[1], &kStopByte, 1);
      thread_.join();
    }
    for (int fd : pipe_) {
      if (fd >= 0) ::close(fd);
    }
  }

 private:
  InterruptWatcher(int fd, const termios& mode, const termios& hidden) : fd_(fd), mode_(mode), hidden_(hidden) {}

  void watch() {
    for (;;) {
      unsigned char byte = kStopByte;
      ssize_t n = ::read(pipe_[0], &byte, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || byte == kStopByte) return;
      const int sig = byte;
      ::tcsetattr(fd_, TCSANOW, &mode_);
      if (sig == SIGINT || sig == SIGTERM) ::_exit(2);
      // The default action, with our handler out of the way: ends the process or stops it.
      struct sigaction ours {};
      struct sigaction byDefault {};
      byDefault.sa_handler = SIG_DFL;
      sigemptyset(&byDefault.sa_mask);
      ::sigaction(sig, &byDefault, &ours);
      // To this thread, so that the action is taken before the call returns (a signal to the
      // process could be taken by another thread after this one had hidden the input again).
      ::pthread_kill(::pthread_self(), sig);
      // Continued after a stop (or the stop was discarded, as for an orphaned process group).
      ::sigaction(sig, &ours, nullptr);
      ::tcsetattr(fd_, TCSANOW, &hidden_);
    }
  }

  int fd_;
  termios mode_;
  termios hidden_;
  int pipe_[2] = {-1, -1};
  struct sigaction previous_[std::size(kWatchedSignals)] {};
  bool taken_[std::size(kWatchedSignals)] = {};  // the handler replaced previous_ (an ignored signal is left)
  bool registered_ = false;
  std::thread thread_;
};

// One hidden read at a time: the signal handlers are process-wide.
std::mutex& hiddenReadLock() {
  static std::mutex lock;
  return lock;
}

errs::Result<std::string> readNoEcho(int fd) {
  std::string line;
  for (;;) {
    char c = 0;
    ssize_t n = ::read(fd, &c, 1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errs::Fail(errs::FromErrno(errno, "read"));
    }
    if (n == 0) {
      if (line.empty()) return errs::Fail("EOF");
      return line;
    }
    if (c == '\n') return line;
    if (c != '\r') line += c;
  }
}

}  // namespace

bool IsConsole(int fd) { return ::isatty(fd) == 1; }

void PrepareConsoles() {}

bool WriteOut(int fd, std::string_view bytes) { return file_helpers::WriteFully(fd, bytes) == 0; }

long ReadIn(int fd, char* buffer, std::size_t size) { return ::read(fd, buffer, size); }

errs::Result<std::string> ReadPassword(int fd, const std::function<void()>& ask) {
  std::lock_guard guard(hiddenReadLock());
  auto failed = [&](int error) {
    ask();
    return errs::Fail(errs::FromErrno(error, ""));
  };
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) return failed(errno);
  termios noEcho = saved;
  noEcho.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  noEcho.c_lflag |= ICANON | ISIG;
  noEcho.c_iflag |= ICRNL;
  auto watcher = InterruptWatcher::Start(fd, saved, noEcho);
  if (!watcher) {
    ask();
    return errs::Fail(watcher.error());
  }

  if (::tcsetattr(fd, TCSANOW, &noEcho) != 0) return failed(errno);
  ask();
  auto line = readNoEcho(fd);
  ::tcsetattr(fd, TCSANOW, &saved);
  return line;
}

int ConsoleColumns(int fd) {
  winsize size{};
  if (fd < 0 || ::isatty(fd) != 1 || ::ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace terminal
