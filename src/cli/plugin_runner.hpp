// The plug-in command runner: an installed plug-in's version checks, the plug-in's environment, the
// child process and its exit code, and the usage record.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/cmdline.hpp"
#include "common/process/process.hpp"
#include "configuration/core_config/repository.hpp"
#include "plugin/plugin.hpp"
#include "pluginupdate/pluginupdate.hpp"
#include "terminal/ui.hpp"

namespace cli {

class pluginCommandRunner final : public PluginCommandRunner {
 public:
  /// `checker` may be null (no update notices). The UI and the launcher must outlive the runner.
  pluginCommandRunner(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                      std::shared_ptr<pluginupdate::PluginVersionChecker> checker,
                      process::Launcher& launcher = process::SystemLauncher())
      : ui_(&ui), config_(std::move(config)), checker_(std::move(checker)), launcher_(&launcher) {}

  errs::Result<> Run(command_registry::Command& command, const std::vector<std::string>& args) override;

  /// Refuses a plug-in that needs a newer client; prints an update notice or a failed check's warning.
  errs::Result<> checkPlugin(const plugin::PluginMetadata& metadata);
  /// Runs the plug-in and waits: its exit code, or 1 and the error when it could not be run.
  std::pair<int, std::optional<errs::Error>> runPluginBinary(const std::string& name,
                                                             const std::vector<std::string>& args, bool installed);

 private:
  /// Ignores interrupts from now until the process ends, then runs the child on the client's streams.
  /// `endWithClient`: the child is ended when the client is (a built-in plug-in, a copy of the client).
  std::pair<int, std::optional<errs::Error>> runInChildProcess(const std::string& executable,
                                                               const std::vector<std::string>& args,
                                                               bool endWithClient);

  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<pluginupdate::PluginVersionChecker> checker_;
  process::Launcher* launcher_;
};

/// The command name to report and the declared option names that the arguments use (up to "--"). A
/// catch-all command "*" reports its first argument as the command.
std::pair<std::string, std::vector<std::string>> retrieveCommandAndFlags(const command_registry::CommandMetadata& metadata,
                                                                         const std::vector<std::string>& args);

}  // namespace cli
