// The system launcher over posix_spawn, PATH lookup, the own executable and the interrupt scope on POSIX
// systems.
#include "common/process/process.hpp"

#include <elf.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <optional>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <thread>

#include "common/platform/environment.hpp"
#include "common/process/program_image.hpp"
#include "common/process/run_moments.hpp"
#include "configuration/saves.hpp"

extern char** environ;

namespace process {

namespace detail {
void (*gAtRunMoment)(RunMoment) = nullptr;
}  // namespace detail

namespace {

void atRunMoment(detail::RunMoment moment) {
  if (auto* hook = detail::gAtRunMoment) hook(moment);
}

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

std::vector<std::string> buildEnvironment(const Program& program) {
  std::vector<std::string> vars;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) vars.emplace_back(*e);
  for (const auto& [name, value] : program.Env) {
    std::erase_if(vars, [&](const std::string& entry) {
      return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
    });
    if (value) vars.push_back(name + "=" + *value);
  }
  return vars;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  out.reserve(texts.size() + 1);
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// RAII holders for the spawn attribute and file action objects.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// In a started child before exec, so only async-signal-safe calls that touch no shared memory: the
// standard streams as the program asks, then the program. Returns only when the exec failed, with its errno.
int execChild(const char* path, char* const argv[], char* const envp[], Stdio streams, int captureFd) {
  const auto onto = [](const char* file, int flags, int fd) {
    const int opened = ::open(file, flags);
    if (opened < 0) return false;
    if (opened != fd) {
      if (::dup2(opened, fd) < 0) return false;
      ::close(opened);
    }
    return true;
  };
  if (streams == Stdio::Null && !(onto("/dev/null", O_RDONLY, 0) && onto("/dev/null", O_WRONLY, 1) &&
                                  onto("/dev/null", O_WRONLY, 2))) {
    return errno;
  }
  if (captureFd >= 0 &&
      !(onto("/dev/null", O_RDONLY, 0) && ::dup2(captureFd, 1) >= 0 && onto("/dev/null", O_WRONLY, 2))) {
    return errno;
  }
  ::execve(path, argv, envp);
  return errno;
}

// posix_spawn has no step for the parent-death signal, so such a child is started by vfork (no copy of
// the client's memory: the client waits until the child has exec'd or ended) and set up by hand with the
// attributes the spawn gives: SIGINT, SIGQUIT and SIGPIPE at their defaults, an empty mask. Every signal
// stays blocked in the child until its handlers are the defaults, so that neither a forwarded signal nor
// the parent-death signal reaches a handler of the client, whose memory the child shares until its exec.
errs::Result<pid_t> forkEndingWithParent(const std::string& path, char* const argv[], char* const envp[],
                                         Stdio streams, int captureFd) {
  const pid_t parent = ::getpid();
  // The child's exec errno, written into the shared memory before it ends; untouched by a successful exec.
  volatile int execErrno = 0;
  sigset_t all, previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  const pid_t pid = ::vfork();
  if (pid == 0) {
    for (int sig = 1; sig < NSIG; ++sig) {
      struct sigaction current {};
      if (::sigaction(sig, nullptr, &current) != 0) continue;
      const bool toDefault = sig == SIGINT || sig == SIGQUIT || sig == SIGPIPE ||
                             (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
      if (!toDefault) continue;
      struct sigaction fallback {};
      fallback.sa_handler = SIG_DFL;
      sigemptyset(&fallback.sa_mask);
      ::sigaction(sig, &fallback, nullptr);
    }
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have gone before the request: then nothing would ever send the signal.
    if (::getppid() != parent) ::_exit(128 + SIGTERM);
    if (captureFd >= 0) ::setpgid(0, 0);  // a captured run leads a group of its own, as spawn says
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    execErrno = execChild(path.c_str(), argv, envp, streams, captureFd);
    ::_exit(127);
  }
  const int forkErrno = errno;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (pid < 0) return errs::Fail(errs::FromErrno(forkErrno, "fork/exec " + path));
  if (const int code = execErrno; code != 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return errs::Fail(errs::FromErrno(code, "fork/exec " + path));
  }
  return pid;
}

errs::Result<pid_t> spawn(const Program& program, bool detached, int captureFd = -1) {
  std::string path = program.Path;
  if (path.find('/') == std::string::npos) {
    auto found = LookPath(path);
    if (!found) return errs::Fail(found.error());
    path = *found;
  }

  std::vector<std::string> argv;
  argv.reserve(program.Args.size() + 1);
  argv.push_back(program.Path);
  argv.insert(argv.end(), program.Args.begin(), program.Args.end());
  std::vector<std::string> env = buildEnvironment(program);
  auto argPointers = pointers(argv);
  auto envPointers = pointers(env);
  if (program.EndWithParent && !detached) {
    return forkEndingWithParent(path, argPointers.data(), envPointers.data(), program.Streams, captureFd);
  }

  SpawnSetup setup;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  sigset_t mask;
  sigemptyset(&mask);
  posix_spawnattr_setsigmask(&setup.attr, &mask);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (detached) flags |= POSIX_SPAWN_SETSID;
  // A captured run leads a process group of its own, so that whatever it starts can be ended with it.
  if (captureFd >= 0) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&setup.attr, 0);
  }
  posix_spawnattr_setflags(&setup.attr, flags);
  if (program.Streams == Stdio::Null) {
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
  }
  if (captureFd >= 0) {
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, captureFd, 1);
    posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
  }

  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attr, argPointers.data(), envPointers.data());
  if (rc != 0) return errs::Fail(errs::FromErrno(rc, "fork/exec " + path));
  return pid;
}

// The child's exit status, or 128 + the signal that ended it (also given in `signal`).
int waitFor(pid_t pid, int* signal = nullptr) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    if (signal != nullptr) *signal = WTERMSIG(status);
    return 128 + WTERMSIG(status);
  }
  return -1;
}

// The waited-for child that signals are passed on to: 0 while it is being started (a signal is then
// kept in gPendingSignal), -1 when there is none; a negative ID below -1 names the child's process group.
std::atomic<pid_t> gForwardTo{-1};
std::atomic<int> gPendingSignal{0};
// Whether the child leads a group of its own, and the first signal passed on to it (the run then gives no
// result; an interrupt ends the client once the group is gone).
std::atomic<bool> gToGroup{false};
std::atomic<int> gEndedBy{0};

void forwardSignal(int sig) {
  const int savedErrno = errno;
  const pid_t child = gForwardTo.load();
  if (gToGroup.load()) {
    int none = 0;
    gEndedBy.compare_exchange_strong(none, sig);
  }
  if (child > 0 || child < -1) {
    ::kill(child, sig);
  } else {
    gPendingSignal.store(sig);
  }
  errno = savedErrno;
}

constexpr int kForwardedSignals[] = {SIGTERM, SIGHUP, SIGINT};

// While alive, SIGTERM and SIGHUP to the client go to the child instead, which the client goes on
// waiting for: asked to end, the client does not leave the child running behind it. A child that leads a
// group of its own (a captured run) gets them at its group, and so does an interrupt.
class ForwardSignals {
 public:
  /// `group`: the child leads a process group of its own, which gets the signals, an interrupt too.
  explicit ForwardSignals(bool group = false) : count_(group ? 3 : 2) {
    gPendingSignal.store(0);
    gEndedBy.store(0);
    gToGroup.store(group);
    gForwardTo.store(0);
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < count_; ++i) {
      ::sigaction(kForwardedSignals[i], nullptr, &previous_[i]);
      // An ignored signal (nohup) stays ignored, for the child too.
      if (previous_[i].sa_handler != SIG_IGN) ::sigaction(kForwardedSignals[i], &action, nullptr);
    }
  }
  ~ForwardSignals() {
    for (size_t i = 0; i < count_; ++i) ::sigaction(kForwardedSignals[i], &previous_[i], nullptr);
    gForwardTo.store(-1);
    gToGroup.store(false);
  }
  /// The first signal passed on to a group; 0 when none was.
  static int EndedBy() { return gEndedBy.load(); }
  /// Once the handlers are back: the last signal that came while there was no child to pass it on to (before
  /// the start, or once the child had ended) and that Started did not hand over; 0 when none did.
  static int Unpassed() { return gPendingSignal.load(); }
  ForwardSignals(const ForwardSignals&) = delete;
  ForwardSignals& operator=(const ForwardSignals&) = delete;

  /// The child started; a group's leader: its group gets the signals.
  void Started(pid_t child) {
    const pid_t to = count_ == std::size(kForwardedSignals) ? -child : child;
    gForwardTo.store(to);
    if (int sig = gPendingSignal.exchange(0); sig != 0) ::kill(to, sig);
  }
  /// The child is about to be reaped: from now on its ID may name another process or group, so nothing is
  /// passed on to it (a group's signals are still noted for EndedBy).
  void Ended() { gForwardTo.store(0); }

 private:
  std::size_t count_;
  struct sigaction previous_[std::size(kForwardedSignals)] {};
};

// Ends the client by `sig`, which asked it to end while it ran a program, with what the client does on that
// signal: the handler in force raised on this thread, then this thread waits; every handler the client keeps
// for it ends the process, the end-signal watch's from a thread of its own once the saves are written. Without
// a handler, the signal's default action.
[[noreturn]] void endBy(int sig) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  struct sigaction current {};
  ::sigaction(sig, nullptr, &current);
  if (current.sa_handler == SIG_IGN) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(sig, &byDefault, nullptr);
  }
  ::raise(sig);
  for (;;) ::pause();
}

// Waits for the child to end and reaps it, passing nothing on to it from the moment it has ended: once reaped,
// its ID may name another process.
int waitEnded(pid_t pid, ForwardSignals& forward) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  forward.Ended();
  return waitFor(pid);
}

class PosixLauncher final : public Launcher {
 public:
  errs::Result<int> Run(const Program& program) override {
    configuration::FlushSaves();  // the child may read the configuration
    errs::Result<int> ran = 0;
    {
      ForwardSignals forward;
      auto pid = spawn(program, false);
      if (!pid) {
        atRunMoment(detail::RunMoment::kStartFailed);
        ran = errs::Fail(pid.error());
      } else {
        forward.Started(*pid);
        ran = waitEnded(*pid, forward);
        atRunMoment(detail::RunMoment::kReaped);
      }
    }
    // A signal that came while no program could get it (its start failed, or it had ended) was passed on to
    // none: it ends the client as it would have without the program.
    if (const int sig = ForwardSignals::Unpassed(); sig != 0) endBy(sig);
    return ran;
  }

  errs::Result<> Start(const Program& program) override {
    configuration::FlushSaves();
    auto pid = spawn(program, true);
    if (!pid) return errs::Fail(pid.error());
    // Reap it whenever it ends so it leaves no zombie while the client runs on.
    std::thread([child = *pid] { waitFor(child); }).detach();
    return {};
  }
};

}  // namespace

Launcher& SystemLauncher() {
  static PosixLauncher launcher;
  return launcher;
}

errs::Result<> OpenURL(const std::string& url, Launcher& launcher) {
  return launcher.Start({"xdg-open", {url}, {}, Stdio::Null});
}

namespace {

// A captured program's process group, ended on every way out: signals no longer passed on to it, the group
// killed, then its leader reaped (so that the leader's ID cannot name another group before the kill).
class EndedGroup {
 public:
  EndedGroup(pid_t leader, ForwardSignals& forward) : leader_(leader), forward_(forward) {}
  ~EndedGroup() { (void)End(); }
  EndedGroup(const EndedGroup&) = delete;
  EndedGroup& operator=(const EndedGroup&) = delete;

  /// Ends the group: the leader's exit status, or 128 + the signal that ended it (also given in `signal`);
  /// -1 when it cannot be waited for (already reaped: the system does that itself while SIGCHLD is ignored)
  /// or was ended before.
  int End(int* signal = nullptr) {
    if (leader_ <= 0) return -1;
    const pid_t leader = std::exchange(leader_, -1);
    forward_.Ended();
    ::kill(-leader, SIGKILL);
    return waitFor(leader, signal);
  }

 private:
  pid_t leader_;
  ForwardSignals& forward_;
};

// Closes a descriptor on every way out.
struct ClosedOnExit {
  int fd;
  ~ClosedOnExit() { ::close(fd); }
};

// What the pipe of a captured program held at the time limit: its end with it, more to come, or too much.
enum class Held { kEnded, kMore, kTooLarge };

// Takes the bytes the pipe holds now into `into` (no read waits), and whether its end follows them.
Held takeHeld(int fd, std::string& into, size_t maxOutput) {
  int count = 0;
  if (::ioctl(fd, FIONREAD, &count) != 0) return Held::kMore;
  char buffer[64 * 1024];
  for (auto left = static_cast<size_t>(count); left > 0;) {
    const ssize_t got = ::read(fd, buffer, std::min(left, sizeof buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Held::kMore;
    if (into.size() + static_cast<size_t>(got) > maxOutput) return Held::kTooLarge;
    into.append(buffer, static_cast<size_t>(got));
    left -= static_cast<size_t>(got);
  }
  struct pollfd end {fd, POLLIN, 0};
  const bool ended = ::poll(&end, 1, 0) == 1 && (end.revents & POLLHUP) != 0 && ::ioctl(fd, FIONREAD, &count) == 0 &&
                     count == 0;
  return ended ? Held::kEnded : Held::kMore;
}

// How long a captured program's group has to end by a signal passed on to it before it is killed.
constexpr std::chrono::seconds kEndGrace{2};

// RunAndCapture with the signals passed on: the child leads a process group of its own, ended on every way
// out.
errs::Result<Captured> captureInGroup(const Program& program, std::chrono::milliseconds timeout, size_t maxOutput) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errs::Fail(errs::FromErrno(errno, "pipe"));
  const ClosedOnExit readEnd{fds[0]};
  ForwardSignals forward(true);  // asked to end meanwhile, the client leaves nothing of the program behind
  auto pid = spawn(program, false, fds[1]);
  ::close(fds[1]);
  if (!pid) return errs::Fail(pid.error());
  forward.Started(*pid);
  EndedGroup group(*pid, forward);
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // Once a signal has been passed on, the group has kEndGrace to end by it; then it is ended, so that a program
  // that ignores the signal, or a child of it that holds the output, does not keep the client to the time limit.
  bool passedOn = false;
  const auto endsBy = [&] {
    if (!passedOn && ForwardSignals::EndedBy() != 0) {
      passedOn = true;
      deadline = std::min(deadline, std::chrono::steady_clock::now() + kEndGrace);
    }
    return deadline;
  };
  Captured out;
  std::optional<std::string> failure;
  std::optional<CaptureLimitError::Limit> passed;
  char buffer[64 * 1024];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(endsBy() - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      // A client stopped past the limit (SIGTSTP) while the program answered still takes that answer: what
      // the pipe holds now, when its end follows.
      const Held held = passedOn ? Held::kMore : takeHeld(fds[0], out.Output, maxOutput);
      if (held == Held::kEnded) break;
      if (held == Held::kTooLarge) {
        failure = "output larger than " + std::to_string(maxOutput) + " bytes";
        passed = CaptureLimitError::Limit::Output;
      } else {
        failure = "timed out after " + std::to_string(timeout.count() / 1000) + " s";
        passed = CaptureLimitError::Limit::Time;
      }
      break;
    }
    struct pollfd wait {fds[0], POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      failure = errs::FromErrno(errno, "poll").Text();
      break;
    }
    if (ready == 0) continue;
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      failure = errs::FromErrno(errno, "read").Text();
      break;
    }
    if (got == 0) break;  // the program closed its output
    if (out.Output.size() + static_cast<size_t>(got) > maxOutput) {
      failure = "output larger than " + std::to_string(maxOutput) + " bytes";
      passed = CaptureLimitError::Limit::Output;
      break;
    }
    out.Output.append(buffer, static_cast<size_t>(got));
  }
  if (failure) {
    if (passed) return errs::Fail(errs::Make<CaptureLimitError>(*passed, program.Path + ": " + *failure));
    return errs::Fail(program.Path + ": " + *failure);
  }
  // The output is closed; the program may still be ending, or have left a child holding nothing. Its end is
  // seen without reaping it, so that its group is still its own when killed.
  for (;;) {
    siginfo_t info{};
    const int seen = ::waitid(P_PID, static_cast<id_t>(*pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (seen == 0 && info.si_pid == *pid) {
      out.ExitCode = group.End(&out.Signal);
      return out;
    }
    if (seen < 0 && errno != EINTR) {
      const errs::Error failed = errs::FromErrno(errno, "wait " + program.Path);
      group.End();
      return errs::Fail(failed);
    }
    if (std::chrono::steady_clock::now() >= endsBy()) {
      return errs::Fail(errs::Make<CaptureLimitError>(
          CaptureLimitError::Limit::Time, program.Path + ": timed out after " + std::to_string(timeout.count() / 1000) + " s"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

errs::Result<Captured> RunAndCapture(const Program& program, std::chrono::milliseconds timeout, size_t maxOutput) {
  configuration::FlushSaves();
  auto captured = captureInGroup(program, timeout, maxOutput);
  // A signal that asked the client to end meanwhile was passed on to the group, and whatever the program gave
  // is no result; the terminal's interrupt reaches the client alone, the program's group being its own. Once
  // the group is gone the signal ends the client as it would have without the program.
  if (const int sig = ForwardSignals::EndedBy(); sig != 0) endBy(sig);
  return captured;
}

std::string OwnProgram(const std::string& argument0) { return argument0; }

errs::Result<std::string> Executable() {
  std::string buffer(PATH_MAX, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n < 0) return errs::Fail(errs::FromErrno(errno, "readlink /proc/self/exe"));
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

errs::Result<std::string> EvalSymlinks(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return errs::Fail(errs::FromErrno(errno, "lstat " + path));
  std::string out(resolved);
  std::free(resolved);
  return out;
}

errs::Result<std::string> LookPath(const std::string& name) {
  auto notFound = [&] { return errs::Fail("exec: \"" + name + "\": executable file not found in $PATH"); };
  if (name.empty()) return notFound();
  if (name.find('/') != std::string::npos) {
    if (isExecutableFile(name)) return name;
    return notFound();
  }
  const std::string pathVar = platform::GetEnv("PATH").value_or(std::string());
  std::string_view rest = pathVar;
  while (true) {
    size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + name;
    if (isExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return notFound();
}

bool StartsFrom(const std::string&) { return true; }

errs::Result<std::string> StartableCopy(const std::string& path, std::string_view) { return path; }

// The machine the client was built for, as its ELF header names it.
#if defined(__x86_64__)
constexpr std::uint16_t kBuildMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr std::uint16_t kBuildMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr std::uint16_t kBuildMachine = EM_386;
#elif defined(__arm__)
constexpr std::uint16_t kBuildMachine = EM_ARM;
#elif defined(__riscv)
constexpr std::uint16_t kBuildMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr std::uint16_t kBuildMachine = EM_PPC64;
#elif defined(__s390x__)
constexpr std::uint16_t kBuildMachine = EM_S390;
#else
#error "the ELF machine of this architecture is not known"
#endif

ImageKind SystemImage() {
  return {ImageFormat::ELF, sizeof(void*) == 8, std::endian::native == std::endian::little, kBuildMachine};
}

errs::Error BadProgramFormat(const std::string& path) { return errs::FromErrno(ENOEXEC, "fork/exec " + path); }

errs::Result<> SystemStarts(const std::string& path) {
  if (isExecutableFile(path)) return {};
  return errs::Fail(errs::FromErrno(::access(path.c_str(), F_OK) == 0 ? EACCES : ENOENT, "fork/exec " + path));
}

struct IgnoreInterrupts::Saved {
  struct sigaction oldInt;
  struct sigaction oldQuit;
};

IgnoreInterrupts::IgnoreInterrupts() : saved_(std::make_unique<Saved>()) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &saved_->oldInt);
  ::sigaction(SIGQUIT, &ignore, &saved_->oldQuit);
}

IgnoreInterrupts::~IgnoreInterrupts() {
  ::sigaction(SIGINT, &saved_->oldInt, nullptr);
  ::sigaction(SIGQUIT, &saved_->oldQuit, nullptr);
}

}  // namespace process
