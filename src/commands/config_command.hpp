// The "config" command: changes one stored client setting, or lists them.
#pragma once

#include <memory>

#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands {

class Config final : public command_registry::Command {
 public:
  /// The UI must outlive the command.
  Config(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config) : ui_(&ui), config_(std::move(config)) {}

  command_registry::CommandMetadata GetMetadata() const override;
  /// Checks every given option first (a bad value: the usage or locale error, nothing stored), then
  /// stores each given setting in the order http-timeout, trace, color, locale, check-version,
  /// usage-stats-collect, and lists last. No option at all is the shared usage error.
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  /// "CLEAR" or one of the supported locales; else the error listing them.
  errs::Result<> checkLocale(const std::string& value);
  void list();

  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
};

std::shared_ptr<Config> NewConfig(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config);

}  // namespace commands
