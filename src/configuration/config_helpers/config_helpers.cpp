// The configuration folder rules and the paths inside it.
#include "configuration/config_helpers/config_helpers.hpp"

#include "common/file_helpers/file_helpers.hpp"
#include "common/file_helpers/file_names.hpp"
#include "common/platform/platform.hpp"
#include "veltric/env.hpp"

namespace config_helpers {

namespace {

// The environment setting goes before the platform's own answer; an empty one counts as not set.
std::string homeDir() {
  std::string home = veltric::EnvHome.Get();
  return home.empty() ? UserHomeDir() : home;
}

std::string defaultConfigDirNew() { return platform::Join({homeDir(), ".talvanecloud"}); }
std::string defaultConfigDirOld() { return platform::Join({homeDir(), ".veltric"}); }

// Used both for the path of the document and for the name check, so the two cannot drift apart.
constexpr std::string_view kStoreName = "config.json";

// The installed-plug-ins document or a file made beside it ("config.json.lock", a copy kept aside as
// "config.json.corrupt-..."), in any letter case.
bool namesTheStore(std::string_view name) {
  // Both sides are folded before comparing. The added "." limits the prefix match to neighbours:
  // "Config.JSON.lock" matches, "config.jsonx" does not.
  const std::string upper = file_helpers::UpperForCompare(name);
  const std::string store = file_helpers::UpperForCompare(kStoreName);
  return upper == store || upper.starts_with(store + ".");
}

}  // namespace

std::string UserHomeDir() { return platform::UserHomeDir(); }

std::string ConfigDir() {
  std::string dir = veltric::EnvConfigHome.Get();
  if (!dir.empty()) return dir;
  dir = defaultConfigDirNew();
  // Tested on each call, so the answer can change while the program runs, once the new folder
  // appears. The old path is returned without a check that it exists.
  if (file_helpers::FileExists(dir)) return dir;
  return defaultConfigDirOld();
}

std::string ConfigFilePath() { return platform::Join({ConfigDir(), "config.json"}); }
std::string TempDir() { return platform::Join({ConfigDir(), "tmp"}); }
std::string PluginRepoDir() { return platform::Join({ConfigDir(), "plugins"}); }
std::string PluginRepoCacheDir() { return platform::Join({PluginRepoDir(), ".cache"}); }
std::string PluginsConfigFilePath() { return platform::Join({PluginRepoDir(), kStoreName}); }

namespace {

// The verdict on a plug-in name whose fault as a file name is `fault`.
errs::Result<> judgePluginName(std::string_view name, file_helpers::NameFault fault) {
  // The caller works out the fault, because PluginDir() also looks into the folder and
  // ValidatePluginName() judges the name alone.
  const auto refused = [name](std::string_view why) {
    return errs::Fail("invalid plug-in name '" + std::string(name) + "': " + std::string(why));
  };
  using file_helpers::NameFault;
  // A leading "." also keeps the name off the plug-ins folder's own entries, the update cache ".cache" among them.
  if (fault == NameFault::kEmpty || fault == NameFault::kSeparator || name.starts_with('.')) {
    return refused("must be a single path component not beginning with '.'");
  }
  switch (fault) {
    case NameFault::kFinalDotOrBlank: return refused("must not end with '.' or a blank");
    case NameFault::kRefusedCharacter:
      return refused("must not hold '?', '*', '\"', '<', '>', '|' or control characters");
    case NameFault::kNotUTF8: return refused("must be UTF-8 text");
    case NameFault::kDevice: return refused("names a device that Windows reserves");
    case NameFault::kAlias: return refused("is the short name of another entry of the plug-ins folder");
    // kEmpty and kSeparator have returned above. A fault without a case here is not refused by the
    // switch, so a new NameFault needs its own line.
    default: break;
  }
  // Needed because plug-in folders lie beside the document: a plug-in called "config.json" would
  // claim the very path of PluginsConfigFilePath().
  if (namesTheStore(name)) return refused("names the installed plug-ins' document");
  return {};
}

}  // namespace

errs::Result<> ValidatePluginName(std::string_view name) {
  return judgePluginName(name, file_helpers::PlainNameFault(name));
}

errs::Result<std::string> PluginDir(std::string_view name) {
  // Read once, so the folder that is checked and the folder in the result are the same even if
  // ConfigDir() would answer differently a moment later.
  const std::string repo = PluginRepoDir();
  if (auto valid = judgePluginName(name, file_helpers::PlainNameFaultIn(repo, name)); !valid) return errs::Fail(valid.error());
  return platform::Join({repo, name});
}

errs::Result<std::string> PluginBinaryLocation(std::string_view name) {
  auto dir = PluginDir(name);
  // Passes on the refusal of PluginDir(), so no path is built from a bad name. For "demo" the
  // result is <config>/plugins/demo/demo plus the suffix.
  if (!dir) return dir;
  return platform::Join({*dir, name}) + std::string(platform::ExecutableSuffix());
}

std::string CFHome() { return ConfigDir(); }
// The ".cf" level lies below CFHome(), which keeps this config.json apart from the one
// ConfigFilePath() names.
std::string CFConfigDir() { return platform::Join({CFHome(), ".cf"}); }
std::string CFConfigFilePath() { return platform::Join({CFConfigDir(), "config.json"}); }

}  // namespace config_helpers
