// Shared command pieces: the wrapper over one Cloud Foundry tool command, the hidden command that
// keeps an old name working, the wrappers' usage test, the shared "output" option and the patterns
// of the public Cloud Foundry endpoints.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cf_executor/cf_executor.hpp"
#include "command_registry/command.hpp"
#include "common/errs/errs.hpp"

namespace re2 {
class RE2;
}

namespace commands {

/// False means wrong usage.
using CheckUsageFunc = std::function<bool(command_registry::Context& context)>;
/// Runs before the tool: may fail (an unmet requirement) or set Silent.
using BeforeFunc =
    std::function<errs::Result<>(command_registry::Context& context, cf_executor::InvokeOptions& options)>;

/// A registry command that runs one command of the Cloud Foundry tool with the words typed after
/// its own name, unchanged.
class CFWrapperCommand : public command_registry::Command {
 public:
  command_registry::CommandMetadata Metadata;
  /// The tool's command word ("create-domain").
  std::string CFCommand;
  std::shared_ptr<cf_executor::Interface> Executor;
  /// Optional.
  CheckUsageFunc CheckUsage;
  /// Optional.
  BeforeFunc Before;

  command_registry::CommandMetadata GetMetadata() const override { return Metadata; }
  /// ErrInvalidUsage when the usage test fails; else Before, then the tool.
  errs::Result<> Run(command_registry::Context& context) override;
};

/// A hidden command standing for `ReplacedBy` under an old namespace and name.
class DeprecatedCommand : public command_registry::Command {
 public:
  std::string Namespace;
  std::string Name;
  std::vector<std::string> Aliases;
  std::shared_ptr<command_registry::Command> ReplacedBy;

  /// The replacement's metadata under the old name, its full name replaced by the old one in the
  /// description and usage, hidden, without an owning plug-in.
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override { return ReplacedBy->Run(context); }
};

/// True exactly when the invocation has n positional arguments.
CheckUsageFunc NArgEqual(size_t n);

/// The shared "output" option of the commands that take --output.
const command_registry::Flag& OutputFlag();

/// Whole-endpoint patterns of the public Cloud Foundry regions (for the clouds "veltric" and
/// "staging"); capture group 1 is the region label, possibly empty.
const std::vector<const re2::RE2*>& publicCFEndpointPatterns();
const std::vector<const re2::RE2*>& stagingCFEndpointPatterns();

}  // namespace commands
