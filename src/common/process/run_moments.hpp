// The moments of process::Run at which a signal may reach the client while the run still holds its handlers,
// for tests to send one there (process_posix.cpp).
#pragma once

namespace process::detail {

enum class RunMoment {
  kStartFailed,  // the program could not be started
  kReaped,       // the program has ended and been reaped: its ID may name another process
};

/// Called at each of those moments; null, the default, does nothing.
extern void (*gAtRunMoment)(RunMoment);

}  // namespace process::detail
