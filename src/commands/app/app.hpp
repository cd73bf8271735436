// The deprecated app commands: wrappers of the Cloud Foundry tool's application, domain, route and
// stack commands.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "cf_executor/cf_executor.hpp"
#include "command_registry/command.hpp"
#include "commands/wrapper_table.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace app {

/// The members other than push, in the order of the core command table.
std::span<const commands::WrapperMember> Members();

/// The command of one member (by its word), or nullptr for a word that is not in the table.
std::shared_ptr<command_registry::Command> NewCommand(std::string_view word,
                                                      std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<cf_executor::Interface> executor);

/// "app push": a manifest named with -f must exist, then at most one application name.
std::shared_ptr<command_registry::Command> NewPush(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                   std::shared_ptr<cf_executor::Interface> executor);

/// Every command of the namespace in table order, push between orphaned-routes-delete and rename:
/// kCommandCount of them.
inline constexpr std::size_t kCommandCount = 32;
std::vector<std::shared_ptr<command_registry::Command>> NewCommands(terminal::UI& ui,
                                                                    std::shared_ptr<core_config::ReadWriter> config,
                                                                    std::shared_ptr<cf_executor::Interface> executor);

}  // namespace app
