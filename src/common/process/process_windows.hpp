// What the Windows launcher adds to process.hpp, for its own use and its tests. Windows builds only.
#pragma once

#include <functional>

namespace process {

/// Calls `start` (a process start that returns whether it succeeded, GetLastError telling why not) until it
/// succeeds, fails otherwise, or has been tried `attempts` times; gives 0 or the last error code. A new
/// process that ends while the system still sets it up fails its start with ERROR_INTERNAL_ERROR (seen
/// under load): none of its own code ran, so it is started again.
unsigned long StartRetryingSetupFailures(const std::function<bool()>& start, int attempts = 3);

}  // namespace process
