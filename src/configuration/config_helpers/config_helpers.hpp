// Where the configuration folder and every well-known path inside it are. Nothing is cached: each
// call reads the environment (and, for ConfigDir, the file system) again.
#pragma once

#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace config_helpers {

/// HOMEDRIVE+HOMEPATH when not empty, else USERPROFILE, else HOME.
std::string UserHomeDir();

/// TALVANECLOUD_CONFIG_HOME exactly as given; else <home>/.talvanecloud when it exists; else <home>/.veltric.
std::string ConfigDir();
std::string ConfigFilePath();         // <config>/config.json
std::string TempDir();                // <config>/tmp
std::string PluginRepoDir();          // <config>/plugins
std::string PluginRepoCacheDir();     // <config>/plugins/.cache
std::string PluginsConfigFilePath();  // <config>/plugins/config.json

/// A plug-in name must be one plain file name (file_helpers::PlainNameFault: no separator or colon, no
/// final "." or blank, no character Windows refuses, UTF-8, no device name), not beginning with "." (so
/// neither "." nor ".." nor the update cache ".cache"), and not the installed-plug-ins document
/// "config.json" or a file beside it ("config.json.lock") in any letter case.
errs::Result<> ValidatePluginName(std::string_view name);
/// <config>/plugins/<name>; refuses a name ValidatePluginName refuses, and one that is the short name of
/// another entry of the folder (file_helpers::PlainNameFaultIn).
errs::Result<std::string> PluginDir(std::string_view name);
/// <config>/plugins/<name>/<name> followed by the platform's executable suffix.
errs::Result<std::string> PluginBinaryLocation(std::string_view name);

std::string CFHome();            // the configuration folder itself, handed to the Cloud Foundry tool
std::string CFConfigDir();       // <config>/.cf
std::string CFConfigFilePath();  // <config>/.cf/config.json

}  // namespace config_helpers
