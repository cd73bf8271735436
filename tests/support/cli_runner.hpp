// End-to-end runs of the built client: a throw-away configuration folder and a chosen environment.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.hpp"

namespace test_support {

/// The path of the built client executable (from TC_BINARY_DIR, set by CTest).
std::string ClientExecutable();

/// One end-to-end session: its own configuration folder (removed afterwards) and environment.
class CLIRunner {
 public:
  CLIRunner();
  ~CLIRunner();
  CLIRunner(const CLIRunner&) = delete;
  CLIRunner& operator=(const CLIRunner&) = delete;

  const std::filesystem::path& ConfigHome() const { return configHome_; }
  /// Variables for every run of this session (nullopt removes one).
  void SetEnv(const std::string& name, std::optional<std::string> value) { options_.env[name] = std::move(value); }
  ProcessOptions& Options() { return options_; }

  /// Runs the client with these arguments (argv[0] is the executable).
  ProcessResult Run(const std::vector<std::string>& args, const std::string& input = "") const;
  /// The text of a file under the configuration folder, or "" when missing.
  std::string ReadConfigFile(const std::string& relativePath) const;

 private:
  std::filesystem::path configHome_;
  ProcessOptions options_;
};

}  // namespace test_support
