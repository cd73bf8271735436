// Usage analytics: after each command a signed usage record is handed to the collector program,
// which runs on its own; the client neither waits for it nor reports its failures.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/process/process.hpp"
#include "configuration/core_config/repository.hpp"

namespace analytics {

/// One finished command, as the runners describe it.
struct Command {
  /// Full name: namespace path and name.
  std::string Name;
  /// Names of the options given, never their values.
  std::vector<std::string> WithOptions;
  /// Plug-in name and version; empty for a core command.
  std::string Plugin;
  std::string PluginVersion;
  std::chrono::system_clock::time_point Started;
  std::chrono::system_clock::time_point Finished;
  /// The exit code; a Windows child's 32-bit code keeps its bits (the usage record reads them unsigned).
  int ExitCode = 0;
};

class CommandReporter {
 public:
  /// Starts the collector through `launcher`, which must outlive the reporter.
  CommandReporter(std::shared_ptr<core_config::Repository> config, process::Launcher& launcher);

  /// Reports the command unless analytics are switched off; never fails towards the caller.
  void Send(const Command& command) const;

 private:
  std::shared_ptr<core_config::Repository> config_;
  process::Launcher* launcher_;
};

/// A reporter over the system launcher.
CommandReporter NewCommandReporter(std::shared_ptr<core_config::Repository> config);

/// The collector program, looked up on PATH.
inline constexpr std::string_view kCollector = "talvanecloud-analytics";

/// Whether to report: a boolean word in EnvAnalytics decides, otherwise the configuration.
bool enabled(const core_config::Repository& config);
/// The compact JSON of the command's usage and the execution context read from `config` now.
std::string commandUsageJSON(const Command& command, const core_config::Repository& config);
/// The compact JSON of the record around the usage, stamped with `now` and signed.
std::string recordJSON(std::string_view usageJSON, std::chrono::system_clock::time_point now);
/// Base64 of HMAC-SHA256 under the analytics key over the type, "\n", the Unix time in
/// nanoseconds and "\n".
std::string signature(std::string_view type, int64_t unixNanos);
/// RFC 3339 in local time with nanoseconds (trailing zeros dropped) and the zone offset.
std::string formatTime(std::chrono::system_clock::time_point t);

}  // namespace analytics
