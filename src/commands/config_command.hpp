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
  /// Acts on the first option given, in the order http-timeout, trace, color, locale, list, check-version,
  /// usage-stats-collect; the rest are ignored. No option at all is the shared usage error.
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  errs::Result<> setHTTPTimeout(command_registry::Context& context);
  errs::Result<> setColorEnabled(const std::string& value);
  errs::Result<> setLocale(const std::string& value);
  errs::Result<> setCheckVersionEnabled(const std::string& value);
  errs::Result<> setUsageStatsEnabled(const std::string& value);
  void list();

  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
};

std::shared_ptr<Config> NewConfig(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config);

}  // namespace commands
