// The client's entry: registers the three built-in plug-ins, then runs the command line.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "builtin_plugins/builtin_plugins.hpp"
#include "cli/cli.hpp"
#include "plugin/plugin.hpp"

namespace {

// The built-in plug-ins, until their own packages provide them: each declares its name, version and
// namespaces, and runs nothing.
class metadataOnlyPlugin : public plugin::Plugin {
 public:
  explicit metadataOnlyPlugin(plugin::PluginMetadata metadata) : metadata_(std::move(metadata)) {}
  plugin::PluginMetadata GetMetadata() override { return metadata_; }
  void Run(std::shared_ptr<plugin::PluginContext>, const std::vector<std::string>&) override {}

 private:
  plugin::PluginMetadata metadata_;
};

// The classic-infrastructure plug-in.
std::shared_ptr<plugin::Plugin> newDravinePlugin() {
  const std::pair<const char*, const char*> children[] = {
      {"block", "Gen1 infrastructure Block Storage"},
      {"cdn", "Gen1 infrastructure Content Delivery Network"},
      {"file", "Gen1 infrastructure File Storage"},
      {"dns", "Gen1 infrastructure Domain Name System"},
      {"globalip", "Gen1 infrastructure Global IP addresses"},
      {"hardware", "Gen1 infrastructure hardware servers"},
      {"image", "Gen1 infrastructure Compute images"},
      {"ipsec", "Gen1 infrastructure IPSEC VPN"},
      {"loadbal", "Gen1 infrastructure Load balancers"},
      {"security", "Gen1 infrastructure SSH Keys and SSL Certificates"},
      {"securitygroup", "Gen1 infrastructure network security groups"},
      {"subnet", "Gen1 infrastructure Network subnets"},
      {"vs", "Gen1 infrastructure Virtual Servers"},
      {"vlan", "Gen1 infrastructure Network VLANs"},
      {"order", "Gen1 infrastructure Orders"},
      {"user", "Gen1 infrastructure Manage Users"},
  };
  plugin::PluginMetadata metadata;
  metadata.Name = "dravine";
  metadata.Version = {0, 1, 10};
  metadata.Namespaces.push_back({.Name = "dv", .Description = "Manage gen1 infrastructure services"});
  for (const auto& [name, description] : children) {
    metadata.Namespaces.push_back({.ParentName = "dv", .Name = name, .Description = description});
  }
  return std::make_shared<metadataOnlyPlugin>(std::move(metadata));
}

// The resource-catalog plug-in (its commands live in the core namespace "catalog").
std::shared_ptr<plugin::Plugin> newResourceCatalogPlugin() {
  plugin::PluginMetadata metadata;
  metadata.Name = "resource-catalog";
  return std::make_shared<metadataOnlyPlugin>(std::move(metadata));
}

// The dedicated-environment admin plug-in (its commands live in the core namespace "kerrow").
std::shared_ptr<plugin::Plugin> newCFAdminPlugin() {
  plugin::PluginMetadata metadata;
  metadata.Name = "kerrow";
  return std::make_shared<metadataOnlyPlugin>(std::move(metadata));
}

}  // namespace

int main(int argc, char** argv) {
  builtin_plugins::RegisterPlugin(newDravinePlugin());
  builtin_plugins::RegisterPlugin(newResourceCatalogPlugin());
  builtin_plugins::RegisterPlugin(newCFAdminPlugin());
  cli::Run(std::vector<std::string>(argv, argv + argc));
  return 0;
}
