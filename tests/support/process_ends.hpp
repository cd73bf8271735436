// Waits on the end of a process the test started or watches, at most the hang limit (POSIX).
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/hang_limit.hpp"
#include "support/read_file.hpp"

namespace test_support {

/// Whether the process `pid` has ended (gone, or a zombie nobody reaps) or ends within the time a kill takes
/// to land even on a loaded machine.
inline bool EndsSoon(pid_t pid) {
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  for (const auto deadline = std::chrono::steady_clock::now() + kHangLimit; std::chrono::steady_clock::now() < deadline;) {
    const std::string line = ReadWholeFile(stat);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || line.compare(close, 3, ") Z") == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

/// Waits for the child `pid`, the leader of its own process group, to end and takes its status; false (and
/// the group killed and reaped) when it has not ended within the hang limit.
inline bool WaitEnd(pid_t pid, int& status) {
  for (const auto deadline = std::chrono::steady_clock::now() + kHangLimit; std::chrono::steady_clock::now() < deadline;) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(-pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

}  // namespace test_support
