// The deprecated commands of the network namespace that live in the client itself.
#pragma once

#include <memory>

#include "api/regions.hpp"
#include "api/resource_catalog.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace network {

/// "network regions": the hidden old name of `regions`, over a `regions` command of its own.
std::shared_ptr<command_registry::Command> NewRegions(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<api::ResourceCatalogRepository> regionRepository,
                                                      std::shared_ptr<api::ZIDORegionRepository> zidoRegionRepository);

}  // namespace network
