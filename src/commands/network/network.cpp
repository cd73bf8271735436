// The deprecated network commands.
#include "commands/network/network.hpp"

#include "commands/cf_wrapper.hpp"
#include "commands/regions_command.hpp"

namespace network {

std::shared_ptr<command_registry::Command> NewRegions(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<api::ResourceCatalogRepository> regionRepository,
                                                      std::shared_ptr<api::ZIDORegionRepository> zidoRegionRepository) {
  auto deprecated = std::make_shared<commands::DeprecatedCommand>();
  deprecated->Namespace = "network";
  deprecated->Name = "regions";
  deprecated->ReplacedBy =
      commands::NewRegions(ui, std::move(config), std::move(regionRepository), std::move(zidoRegionRepository));
  return deprecated;
}

}  // namespace network
