// `dv help [COMMAND [SUBCOMMAND]]`: the plug-in's application help, a namespace's help or a command's.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "terminal/ui.hpp"

namespace dravine::dv {

struct HelpCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<plugin::PluginContext> Context;

  /// Prints the help asked for; an unknown name fails with exit code 1 and the unregistered-command message.
  errs::Result<> Run(cliapp::Context& ctx) const;
};

}  // namespace dravine::dv
