// The check of a new plug-in, or a new build of an installed one, against the client's commands, the
// built-in plug-ins and the other installed plug-ins.
#pragma once

#include <memory>
#include <vector>

#include "common/errs/errs.hpp"
#include "helpers/helpers.hpp"
#include "plugin/plugin.hpp"

namespace commands::plugin::helpers {

struct PluginValidator {
  std::vector<std::shared_ptr<::plugin::Plugin>> BuiltinPlugins;
  /// Every installed plug-in to check against: all of them for a new plug-in, all but the replaced one
  /// for a new build.
  std::vector<::plugin::PluginMetadata> InstalledPlugins;
  /// Fills a registry with the client's own namespaces and commands.
  ::helpers::CommandFactory* CommandFactory = nullptr;

  /// None when the plug-in fits, else the error of the first rule it breaks. Changes nothing.
  errs::Result<> Validate(const ::plugin::PluginMetadata& metadata) const;
};

}  // namespace commands::plugin::helpers
