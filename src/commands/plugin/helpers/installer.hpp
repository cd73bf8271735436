// Placing, replacing and removing installed plug-ins: the executable in plugins/<name> and its entry
// in the installed-plug-ins store.
#pragma once

#include <memory>
#include <string>

#include "common/errs/errs.hpp"
#include "plugin/plugin.hpp"
#include "plugins_config/plugins_config.hpp"

namespace commands::plugin::helpers {

class PluginInstaller {
 public:
  virtual ~PluginInstaller();
  /// Copies `source` to plugins/<Name>/<Name> and records the metadata; refused when plugins/<Name>
  /// exists, unless it is a placement of this client that a killed run renamed in but did not list. The
  /// folder is built beside its place and renamed in once complete; a failure removes it, also when the
  /// store cannot save the entry (that save's error is returned). The source is only read.
  virtual errs::Result<std::string> Install(const ::plugin::PluginMetadata& metadata, const std::string& source) = 0;
  /// Removes plugins/<name> with everything in it (never following links), then the entry.
  virtual errs::Result<> Uninstall(const std::string& name) = 0;
  /// Replaces the plug-in `oldName` by the new build, keeping its folder (renamed to the new name).
  /// Everything is prepared before the old plug-in is touched; a failure leaves it as it was. A listed
  /// plug-in whose executable or whole folder is gone (an uninstall killed after it removed them) is
  /// replaced all the same, its folder made anew when it is gone. A store that cannot save the new entry
  /// fails the update with that save's error, the new build in place.
  virtual errs::Result<std::string> Update(const std::string& oldName, const ::plugin::PluginMetadata& metadata,
                                           const std::string& source) = 0;
};

std::shared_ptr<PluginInstaller> NewPluginInstaller(std::shared_ptr<plugins_config::PluginsConfig> pluginsConfig);

}  // namespace commands::plugin::helpers
