// The deprecated network commands.
#include "commands/network/network.hpp"

#include <iterator>

#include "commands/app/app.hpp"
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

std::vector<std::shared_ptr<command_registry::Command>> NewAppAliases(std::shared_ptr<core_config::ReadWriter> config,
                                                                      std::shared_ptr<cf_executor::Interface> executor) {
  static constexpr std::string_view kWords[] = {"routes",
                                                "route-check",
                                                "route-map",
                                                "route-unmap",
                                                "route-create",
                                                "route-delete",
                                                "orphaned-routes-delete",
                                                "domains",
                                                "domain-create",
                                                "domain-delete",
                                                "shared-domain-create",
                                                "shared-domain-delete"};
  static_assert(std::size(kWords) == kAppAliasCount);
  std::vector<std::shared_ptr<command_registry::Command>> out;
  out.reserve(std::size(kWords));
  for (const auto word : kWords) {
    auto deprecated = std::make_shared<commands::DeprecatedCommand>();
    deprecated->Namespace = "network";
    deprecated->Name = std::string(word);
    deprecated->ReplacedBy = app::NewCommand(word, config, executor);
    out.push_back(std::move(deprecated));
  }
  return out;
}

}  // namespace network
