// Child processes: start a program with an argument list (never through a shell), wait for it or
// leave it running, find the own executable and commands on PATH, and ignore interrupts meanwhile.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errs/errs.hpp"

namespace process {

/// What the child's standard input, output and error are connected to.
enum class Stdio {
  Inherit,  // the client's own streams
  Null,     // /dev/null
};

/// One program to start.
struct Program {
  /// A path, or a bare name (no "/") looked up on PATH. Also the child's argv[0].
  std::string Path;
  /// The arguments after the program name, each passed as one word, unchanged.
  std::vector<std::string> Args;
  /// Changes to the inherited environment, applied in order: a value sets the variable,
  /// nullopt removes it.
  std::vector<std::pair<std::string, std::optional<std::string>>> Env;
  Stdio Streams = Stdio::Inherit;
  /// A child that must not outlive the client (Run and RunAndCapture; Start ignores it): it is sent
  /// SIGTERM when the thread that started it ends, also when the client is killed with SIGKILL, and
  /// it ends at once when the client is already gone by the time it asks for that (Linux). On Windows it
  /// is put into a job that the system ends with the client.
  bool EndWithParent = false;
};

/// Starts programs. The system launcher is the default; tests substitute their own.
class Launcher {
 public:
  virtual ~Launcher();
  /// Starts the program and waits for it: its exit status, or 128 + the signal that ended it.
  /// An error only when it could not be started. SIGTERM and SIGHUP that reach the client
  /// meanwhile are passed on to the program, and the wait goes on; one that comes when no program can
  /// get it (its start failed, or it has ended) is sent to no process and ends the client as it would
  /// have without the program (the call does not return then).
  virtual errs::Result<int> Run(const Program& program) = 0;
  /// Starts the program in a session of its own and returns without waiting for it; it may
  /// outlive the client. An error only when it could not be started.
  virtual errs::Result<> Start(const Program& program) = 0;
};

/// The operating system's launcher (process_posix.cpp: posix_spawn, children get default signal handlers
/// and an empty signal mask).
Launcher& SystemLauncher();

/// Shorthands for SystemLauncher().
errs::Result<int> Run(const Program& program);
errs::Result<> Start(const Program& program);

/// Hands an address to the system's URL handler with `launcher`'s Start, without waiting: "xdg-open"
/// with the address on POSIX systems, "rundll32" with "url.dll,FileProtocolHandler" and the address on
/// Windows; the handler's streams on the null device. An error only when the handler cannot be started.
errs::Result<> OpenURL(const std::string& url, Launcher& launcher);

/// What a captured run gave: the exit status (or 128 + the ending signal) and what the program wrote
/// to its standard output.
struct Captured {
  int ExitCode = 0;
  /// The signal that ended the program (POSIX systems); 0 when it exited.
  int Signal = 0;
  std::string Output;
};

/// A captured run whose program passed one of its bounds and was killed: "<path>: timed out after <n> s",
/// "<path>: output larger than <n> bytes".
class CaptureLimitError : public errs::ErrorBase {
 public:
  enum class Limit { Time, Output };
  CaptureLimitError(Limit limit, std::string text) : limit_(limit), text_(std::move(text)) {}
  std::string Error() const override { return text_; }
  Limit Passed() const { return limit_; }

 private:
  Limit limit_;
  std::string text_;
};

/// Starts the program with its standard input and error on /dev/null and its standard output read
/// into memory, and waits at most `timeout` for it to end. A program still running then, or one that
/// writes more than `maxOutput` bytes, is killed and gives a CaptureLimitError; one that cannot be started
/// gives the start's error. An output whose end the pipe already holds at the limit is taken (the client may
/// have been stopped past it while the program answered).
/// On POSIX systems it leads a process group of its own, killed on every way out (once it has ended, at the
/// time limit, when it cannot be waited for), so that nothing it started runs on (a child holding its output
/// ends the wait at the time limit). An interrupt, termination or hang-up signal that reaches the client
/// meanwhile goes to that group (which is killed when it has not ended by the signal within two seconds), and
/// once the group is gone it ends the client as it would have without the program (process::WatchEndSignals: the saves written, then the signal's default action); the call does not
/// return then. On Windows Ctrl+C and Ctrl+Break reach the program, which shares the client's console, as they
/// reach the client, which its control handlers end.
errs::Result<Captured> RunAndCapture(const Program& program, std::chrono::milliseconds timeout, size_t maxOutput);

/// The own executable's path with symbolic links resolved (from /proc/self/exe).
errs::Result<std::string> Executable();

/// The program that starts a child copy of this client, given the client's argument 0: that argument as it
/// is on POSIX systems (found as the shell found it); on Windows the own executable's path, since the
/// system finds a typed name in folders that a PATH search does not look in (the program's own, the
/// working folder).
std::string OwnProgram(const std::string& argument0);

/// The path with every symbolic link resolved; an error when a part is missing. On Windows it is the file's
/// own path, a device path only where no other spelling names it ("\\?\C:\x" gives "C:\x", "\\?\C:\x."
/// stays).
errs::Result<std::string> EvalSymlinks(const std::string& path);

/// Finds a command as execvp would: a name containing "/" is tested as it is, any other name in
/// each folder of PATH in turn (an empty entry is the current folder). The file must be a regular
/// file with an execute bit. Error text: `exec: "NAME": executable file not found in $PATH`.
errs::Result<std::string> LookPath(const std::string& name);

/// Whether the system starts the file at `path` when the command processor is told to run it ("cmd /c
/// <path>"): on Windows a path StartsFrom takes and a name ending in a suffix of PATHEXT (".exe" and ".com"
/// on a program image: "MZ" and its "PE" header), or in one the system opens with a program of its own
/// (".msi" with its installer); elsewhere a regular file with an execute bit. The error names the file
/// ("fork/exec <path>: ...").
errs::Result<> SystemStarts(const std::string& path);

/// Whether the system starts a program from `path` as it is spelt: on Windows a path whose plain spelling
/// (a device path's "\\?\" or "\\.\" left out) names the same file (platform::windows::SpeltAlike: no
/// name ending in "." or a blank, no device's name) and whose full form, its terminating null and the
/// command processor's quotes around it included, fits MAX_PATH; elsewhere any path.
bool StartsFrom(const std::string& path);

/// The path the program at `path` is started from: `path` itself where StartsFrom takes it with its links
/// and short names resolved; on Windows otherwise a copy, under its own name, in a new folder `prefix`
/// followed by six random characters, of the first temporary folder that takes it (the system's, then the
/// Windows folder's). Such folders older than a day are removed first. The caller removes the copy's
/// folder when it is done with it.
errs::Result<std::string> StartableCopy(const std::string& path, std::string_view prefix);

/// While alive, the client ignores SIGINT and SIGQUIT (the terminal sends them to the whole
/// foreground group, so a waited-for child handles them itself); the earlier handlers come back
/// on destruction. Children started meanwhile still get default handlers.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts();
  ~IgnoreInterrupts();
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  // The handlers in force before (process_posix.cpp).
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace process
