// The client's entry: registers the three built-in plug-ins, then runs the command line.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "builtin_plugins/builtin_plugins.hpp"
#include "cli/cli.hpp"
#include "plugin/plugin.hpp"
#include "plugins/catalog/plugin/plugin.hpp"
#include "plugins/dravine/plugin/plugin.hpp"

namespace {

// The built-in plug-ins that have no package yet: each declares its name and runs nothing.
class metadataOnlyPlugin : public plugin::Plugin {
 public:
  explicit metadataOnlyPlugin(plugin::PluginMetadata metadata) : metadata_(std::move(metadata)) {}
  plugin::PluginMetadata GetMetadata() override { return metadata_; }
  void Run(std::shared_ptr<plugin::PluginContext>, const std::vector<std::string>&) override {}

 private:
  plugin::PluginMetadata metadata_;
};

// The dedicated-environment admin plug-in (its commands live in the core namespace "kerrow").
std::shared_ptr<plugin::Plugin> newCFAdminPlugin() {
  plugin::PluginMetadata metadata;
  metadata.Name = "kerrow";
  return std::make_shared<metadataOnlyPlugin>(std::move(metadata));
}

}  // namespace

int main(int argc, char** argv) {
  builtin_plugins::RegisterPlugin(dravine::NewDravinePlugin());
  builtin_plugins::RegisterPlugin(catalog::NewResourceCatalogPlugin());
  builtin_plugins::RegisterPlugin(newCFAdminPlugin());
  cli::Run(std::vector<std::string>(argv, argv + argc));
  return 0;
}
