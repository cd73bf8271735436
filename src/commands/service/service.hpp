// The deprecated service commands: wrappers of the Cloud Foundry tool's service commands.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "cf_executor/cf_executor.hpp"
#include "command_registry/command.hpp"
#include "commands/wrapper_table.hpp"
#include "configuration/core_config/repository.hpp"

namespace service {

/// The members, in the order of the core command table.
std::span<const commands::WrapperMember> Members();

/// Every member's command, in table order: kCommandCount of them.
inline constexpr std::size_t kCommandCount = 15;
std::vector<std::shared_ptr<command_registry::Command>> NewCommands(std::shared_ptr<core_config::ReadWriter> config,
                                                                    std::shared_ptr<cf_executor::Interface> executor);

}  // namespace service
