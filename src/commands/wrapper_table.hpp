// Cloud Foundry tool wrappers described by constant tables: one row per command, its metadata
// translated when it is asked for.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "cf_executor/cf_executor.hpp"
#include "command_registry/flag.hpp"
#include "commands/cf_wrapper.hpp"
#include "commands/requirements.hpp"
#include "configuration/core_config/repository.hpp"

namespace commands {

/// Marks a message id held in a table; translated where the table is read.
constexpr std::string_view msgid(std::string_view id) { return id; }

struct WrapperFlag {
  command_registry::FlagKind Kind = command_registry::FlagKind::Bool;
  std::string_view Name;
  /// A message id.
  std::string_view Usage;
};

struct WrapperMember {
  /// The command word ("route-map").
  std::string_view Word;
  /// The tool's command word ("map-route").
  std::string_view CFCommand;
  /// The accepted numbers of positional arguments.
  size_t MinArgs = 0;
  size_t MaxArgs = 0;
  Requirements Needs;
  /// Message ids.
  std::string_view Description;
  std::string_view Usage;
  /// The usage line is shown in English in every locale.
  bool FixedUsage = false;
  std::span<const WrapperFlag> Flags;
};

/// The wrapper of one member of namespace `ns`: the argument count, then the member's requirements
/// against the configuration, then the tool with the typed words.
std::shared_ptr<CFWrapperCommand> NewTableWrapper(std::string_view ns, const WrapperMember& member,
                                                  std::shared_ptr<core_config::ReadWriter> config,
                                                  std::shared_ptr<cf_executor::Interface> executor);

/// The member of the word, or nullptr.
const WrapperMember* FindMember(std::span<const WrapperMember> members, std::string_view word);

}  // namespace commands
