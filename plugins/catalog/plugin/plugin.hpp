// The built-in resource-catalog plug-in: its metadata answer and the run of one catalog command.
#pragma once

#include <memory>

#include "plugin/plugin.hpp"

namespace catalog {

/// Name "resource-catalog", the version numbers, lowest client 0.5.0 and the twelve commands in the core
/// namespace "catalog"; a run goes through the plug-in's application ("veltric catalog", 0.1.0).
std::shared_ptr<plugin::Plugin> NewResourceCatalogPlugin();

}  // namespace catalog
