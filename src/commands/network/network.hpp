// The deprecated commands of the network namespace that live in the client itself.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "api/regions.hpp"
#include "api/resource_catalog.hpp"
#include "cf_executor/cf_executor.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace network {

/// "network regions": the hidden old name of `regions`, over a `regions` command of its own.
std::shared_ptr<command_registry::Command> NewRegions(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<api::ResourceCatalogRepository> regionRepository,
                                                      std::shared_ptr<api::ZIDORegionRepository> zidoRegionRepository);

/// The hidden old names of the route and domain commands of `app`, each over an `app` command of its
/// own: routes, route-check, route-map, route-unmap, route-create, route-delete, orphaned-routes-delete,
/// domains, domain-create, domain-delete, shared-domain-create, shared-domain-delete (kAppAliasCount).
inline constexpr std::size_t kAppAliasCount = 12;
std::vector<std::shared_ptr<command_registry::Command>> NewAppAliases(std::shared_ptr<core_config::ReadWriter> config,
                                                                      std::shared_ptr<cf_executor::Interface> executor);

}  // namespace network
