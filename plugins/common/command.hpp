// The contract of every command of a built-in plug-in that the plug-in's command application drives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cliapp/context.hpp"
#include "cliapp/flag.hpp"
#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "terminal/ui.hpp"

namespace plugincommon {

struct CommandMetadata {
  std::string Namespace;  // the plug-in's namespace
  std::string Name;
  std::vector<std::string> Aliases;
  std::string Description;  // translated
  std::string Usage;        // "${BINARY_NAME}" left for the command application
  std::vector<cliapp::Flag> Flags;
};

class Command {
 public:
  virtual ~Command() = default;
  /// The declaration; no effects, also before Setup.
  virtual CommandMetadata GetMetadata() const = 0;
  /// Runs once with the parsed command line.
  virtual errs::Result<> Run(cliapp::Context& ctx) = 0;
  /// Keeps the UI and the context and makes the plug-in's repositories; sends nothing.
  virtual void Setup(std::shared_ptr<terminal::UI> ui, std::shared_ptr<plugin::PluginContext> context) = 0;
};

}  // namespace plugincommon
