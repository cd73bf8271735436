// The built-in resource-catalog plug-in: its metadata answer and the run of one catalog command.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plugin/plugin.hpp"
#include "plugin/plugin_context.hpp"
#include "terminal/ui.hpp"

namespace catalog {

class ResourceCatalogPlugin : public plugin::Plugin {
 public:
  /// Name "resource-catalog", the version numbers, lowest client 0.5.0 and the twelve commands in the
  /// core namespace "catalog", made from constant records (no command objects).
  plugin::PluginMetadata GetMetadata() override;
  /// The same without the commands, without translating anything.
  plugin::PluginMetadata GetMetadataWithoutCommands() override;
  std::vector<std::string> CommandNamespaces() override;
  /// Runs "catalog" and the arguments in the plug-in's application ("veltric catalog", 0.1.0): the
  /// command's Setup and Run, its error mapped onto the exit code (invalid usage 2 with the help, any
  /// other 1); a command line the framework refuses prints its report and the help and ends with 2.
  void Run(std::shared_ptr<plugin::PluginContext> context, const std::vector<std::string>& args) override;

 private:
  std::shared_ptr<terminal::UI> ui;
};

std::shared_ptr<plugin::Plugin> NewResourceCatalogPlugin();

}  // namespace catalog
