// The runner through which the command-line application runs every core registry command.
#pragma once

#include "cliapp/context.hpp"
#include "command_registry/command.hpp"
#include "common/errs/errs.hpp"

namespace cli {

class CoreCommandRunner {
 public:
  virtual ~CoreCommandRunner();
  /// Runs `command` inside the application framework; `context` is the framework's context of the
  /// invocation (hand the command an AppContext over it).
  virtual errs::Result<> Run(command_registry::Command& command, cliapp::Context& context) = 0;
};

}  // namespace cli
