// The runners of core and plug-in commands: the API configuration repair before a command, the exit
// codes of its outcome and the usage record after it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/cmdline.hpp"
#include "cli/core_command_runner.hpp"
#include "common/process/process.hpp"
#include "configuration/core_config/repository.hpp"
#include "configuration/refresh/refreshers.hpp"
#include "terminal/ui.hpp"

namespace cli {

/// Repairs an incomplete or outdated API configuration before a command runs (RefreshBeforeCommand):
/// an unreachable endpoint is a warning on the error stream and the command runs; any other failure
/// unsets the API settings and is the error, or a warning for a command that runs anyway (`onFailure`).
errs::Result<> checkAndRefreshAPIConfig(const std::shared_ptr<core_config::ReadWriter>& config,
                                        refresh::OnFailure onFailure = refresh::OnFailure::StopCommand);

/// Runs a core registry command: an exception becomes exit code 1 with its text; wrong usage prints the
/// failure and the command's help (exit 2); any other error prints the failure (exit 1); an error with
/// its own code is returned as it is.
class coreCommandRunner final : public CoreCommandRunner {
 public:
  /// The UI must outlive the runner.
  coreCommandRunner(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config)
      : ui_(&ui), config_(std::move(config)) {}
  errs::Result<> Run(command_registry::Command& command, cliapp::Context& context) override;

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
};

/// The first names of the command's declared options (without "help") that the command line sets.
std::vector<std::string> retrieveFlags(const cliapp::Context& context);

}  // namespace cli
