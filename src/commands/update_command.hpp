// The "update" command: looks up the newest release of the client and hands it to the self-update
// installer after the user agrees (or at once with -f).
#pragma once

#include <memory>
#include <string>

#include "api/cli_info.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands {

class Update final : public command_registry::Command {
 public:
  /// The UI must outlive the command; `executable` is the file an update replaces ("" for the running one).
  Update(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
         std::shared_ptr<api::CLIInfoRepository> cliInfoRepo, std::string executable)
      : ui_(&ui), config_(std::move(config)), cliInfoRepo_(std::move(cliInfoRepo)), executable_(std::move(executable)) {}

  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::CLIInfoRepository> cliInfoRepo_;
  std::string executable_;
};

/// The command that updates the running executable, or `executable` when given.
std::shared_ptr<Update> NewUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                  std::shared_ptr<api::CLIInfoRepository> cliInfoRepo, std::string executable = "");

}  // namespace commands
