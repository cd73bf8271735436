// The "update" command: looks up the newest release of the client and hands it to the self-update
// installer after the user agrees (or at once with -f).
#pragma once

#include <memory>

#include "api/cli_info.hpp"
#include "command_registry/command.hpp"
#include "common/process/process.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands {

class Update final : public command_registry::Command {
 public:
  /// The UI and the launcher (which starts the downloaded installer) must outlive the command.
  Update(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
         std::shared_ptr<api::CLIInfoRepository> cliInfoRepo, process::Launcher& launcher)
      : ui_(&ui), config_(std::move(config)), cliInfoRepo_(std::move(cliInfoRepo)), launcher_(&launcher) {}

  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::CLIInfoRepository> cliInfoRepo_;
  process::Launcher* launcher_;
};

/// The command over the system launcher.
std::shared_ptr<Update> NewUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                  std::shared_ptr<api::CLIInfoRepository> cliInfoRepo);
std::shared_ptr<Update> NewUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                  std::shared_ptr<api::CLIInfoRepository> cliInfoRepo, process::Launcher& launcher);

}  // namespace commands
