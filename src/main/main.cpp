// The client's entry: registers the three built-in plug-ins, then runs the command line.
#include <string>
#include <vector>

#include "builtin_plugins/builtin_plugins.hpp"
#include "builtin_plugins/namespace_commands.hpp"
#include "cli/cli.hpp"
#include "common/paging/held_items.hpp"
#include "common/platform/startup.hpp"
#include "plugin/plugin.hpp"
#include "plugins/catalog/plugin/plugin.hpp"
#include "plugins/dravine/plugin/plugin.hpp"
#include "plugins/kerrow/plugin/plugin.hpp"
#include "terminal/console.hpp"
#include "terminal/stream.hpp"

int main(int argc, char** argv) {
  platform::PrepareStandardStreams();
  platform::PrepareSignals();
  // The consoles' modes and colours as they are now come back however the process ends.
  terminal::PrepareConsoles();
  // Everything the client and its built-in plug-ins write to the standard streams goes through the terminal's filter.
  terminal::RouteStandardStreams();
  // The records decoded from replies are bounded by the bytes received.
  paging::BoundHeld(true);
  // The classic-infrastructure plug-in makes each namespace's commands apart: a run reaching one pays for no other.
  if (const int code = builtin_plugins::RegisterPlugin(dravine::NewDravinePlugin(), dravine::NamespaceCommands);
      code != 0) {
    return code;
  }
  for (auto& builtin : {catalog::NewResourceCatalogPlugin(), kerrow::NewCFAdminPlugin()}) {
    if (const int code = builtin_plugins::RegisterPlugin(builtin); code != 0) return code;
  }
  return cli::Run(platform::CommandLineArguments(argc, argv));
}
