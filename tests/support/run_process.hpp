// Runs a program as a child with a chosen environment and input, capturing its output and exit code.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/hang_limit.hpp"

namespace test_support {

struct ProcessResult {
  int exitCode = -1;     // the child's exit status, or 128 + signal when killed by one
  int signal = 0;        // the signal that ended the child, 0 when it exited
  std::string out;       // standard output
  std::string err;       // standard error
  bool timedOut = false;
};

struct ProcessOptions {
  /// Variables set (or, with nullopt, removed) on top of the test's own environment.
  std::map<std::string, std::optional<std::string>> env;
  /// When true, start from an empty environment instead of the test's own.
  bool clearEnv = false;
  std::string input;
  std::string workingDir;
  /// Only a hang reaches it: a slow machine makes a run slower, never cut short.
  std::chrono::milliseconds timeout{kHangLimit};
  /// Asked about every 20 ms while the child runs: once it gives true, the child is killed (SIGKILL) and
  /// its output read on to its end. Null: never.
  std::function<bool()> killWhen;
  /// Called on the test's thread once the child has started, with its process ID, before its output is read
  /// (a watcher of the child's own starts there). Null: nothing.
  std::function<void(int pid)> started;
  /// Run in the child once its standard streams are the pipes and SIGINT and SIGQUIT are at their defaults,
  /// just before the program starts (system calls only: the child is a copy of a process with threads). A
  /// program's start that it fails ends with 126.
  std::function<bool()> inChild;
};

/// The "NAME=value" texts of a child's environment: the test's own (unless `clearEnv`), with the
/// options' variables set or removed.
std::vector<std::string> ChildEnvironment(const ProcessOptions& options);

/// The texts' pointers followed by a null pointer, as execve takes them; valid while the texts live.
std::vector<char*> PointerList(std::vector<std::string>& texts);

/// Starts argv[0] (a path) with the arguments, waits for it, and returns what it wrote.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

/// Starts argv[0] (a path) in a process group of its own, as a shell starts a foreground job: its streams on
/// the null device, SIGINT at its default, the test's environment with `env` set or removed. Returns its
/// process ID (the group's), or -1; the caller waits for it (process_ends.hpp: WaitEnd).
int StartInOwnGroup(const std::vector<std::string>& argv, const std::map<std::string, std::optional<std::string>>& env);

}  // namespace test_support
