// The client's entry: registers the three built-in plug-ins, then runs the command line.
#include <string>
#include <vector>

#include "builtin_plugins/builtin_plugins.hpp"
#include "cli/cli.hpp"
#include "common/platform/startup.hpp"
#include "plugin/plugin.hpp"
#include "plugins/catalog/plugin/plugin.hpp"
#include "plugins/dravine/plugin/plugin.hpp"
#include "plugins/kerrow/plugin/plugin.hpp"
#include "terminal/stream.hpp"

int main(int argc, char** argv) {
  platform::PrepareStandardStreams();
  // Everything the client and its built-in plug-ins write to the standard streams goes through the terminal's filter.
  terminal::RouteStandardStreams();
  for (auto& builtin : {dravine::NewDravinePlugin(), catalog::NewResourceCatalogPlugin(), kerrow::NewCFAdminPlugin()}) {
    if (const int code = builtin_plugins::RegisterPlugin(builtin); code != 0) return code;
  }
  return cli::Run(platform::CommandLineArguments(argc, argv));
}
