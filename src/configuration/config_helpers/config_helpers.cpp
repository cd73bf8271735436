// The configuration folder rules and the paths inside it.
#include "configuration/config_helpers/config_helpers.hpp"

#include <algorithm>

#include "common/file_helpers/file_helpers.hpp"
#include "common/platform/platform.hpp"
#include "veltric/env.hpp"

namespace config_helpers {

namespace {

std::string homeDir() {
  std::string home = veltric::EnvHome.Get();
  return home.empty() ? UserHomeDir() : home;
}

std::string defaultConfigDirNew() { return platform::Join({homeDir(), ".talvanecloud"}); }
std::string defaultConfigDirOld() { return platform::Join({homeDir(), ".veltric"}); }

constexpr std::string_view kStoreName = "config.json";

// The upper-case form that a case-insensitive file system compares: ASCII letters, and the two other
// characters whose capital is an ASCII letter (dotless i and long s).
std::string upperForCompare(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
    if (c == 0xC4 && next == 0xB1) {
      out += 'I';
      ++i;
    } else if (c == 0xC5 && next == 0xBF) {
      out += 'S';
      ++i;
    } else {
      out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    }
  }
  return out;
}

// The installed-plug-ins document or a file made beside it ("config.json.lock", a copy kept aside as
// "config.json.corrupt-..."), in any letter case.
bool namesTheStore(std::string_view name) {
  const std::string upper = upperForCompare(name);
  const std::string store = upperForCompare(kStoreName);
  return upper == store || upper.starts_with(store + ".");
}

// A device name Windows keeps in every folder, whatever follows its first "." (so "nul.txt" is the
// device too) and in any letter case: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9. Windows also drops
// blanks before that ".".
bool namesADevice(std::string_view name) {
  std::string stem = upperForCompare(name.substr(0, name.find('.')));
  while (stem.ends_with(' ')) stem.pop_back();
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9';
}

// A character no Windows file name holds, beyond the separators: ? * " < > | and the control characters.
bool refusedCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F || std::string_view("?*\"<>|").find(c) != std::string_view::npos;
}

}  // namespace

std::string UserHomeDir() { return platform::UserHomeDir(); }

std::string ConfigDir() {
  std::string dir = veltric::EnvConfigHome.Get();
  if (!dir.empty()) return dir;
  dir = defaultConfigDirNew();
  if (file_helpers::FileExists(dir)) return dir;
  return defaultConfigDirOld();
}

std::string ConfigFilePath() { return platform::Join({ConfigDir(), "config.json"}); }
std::string TempDir() { return platform::Join({ConfigDir(), "tmp"}); }
std::string PluginRepoDir() { return platform::Join({ConfigDir(), "plugins"}); }
std::string PluginRepoCacheDir() { return platform::Join({PluginRepoDir(), ".cache"}); }
std::string PluginsConfigFilePath() { return platform::Join({PluginRepoDir(), kStoreName}); }

errs::Result<> ValidatePluginName(std::string_view name) {
  // A leading "." also keeps the name off the plug-ins folder's own entries, the update cache ".cache" among them.
  if (name.empty() || name.starts_with('.') || name.find_first_of("/\\:") != std::string_view::npos) {
    return errs::Fail("invalid plug-in name '" + std::string(name) +
                      "': must be a single path component not beginning with '.'");
  }
  // Windows drops a final "." or blank from a name, so "a." would be the folder "a".
  if (name.ends_with('.') || name.ends_with(' ')) {
    return errs::Fail("invalid plug-in name '" + std::string(name) + "': must not end with '.' or a blank");
  }
  if (std::any_of(name.begin(), name.end(), refusedCharacter)) {
    return errs::Fail("invalid plug-in name '" + std::string(name) +
                      "': must not hold '?', '*', '\"', '<', '>', '|' or control characters");
  }
  if (namesADevice(name)) {
    return errs::Fail("invalid plug-in name '" + std::string(name) + "': names a device that Windows reserves");
  }
  if (namesTheStore(name)) {
    return errs::Fail("invalid plug-in name '" + std::string(name) + "': names the installed plug-ins' document");
  }
  return {};
}

errs::Result<std::string> PluginDir(std::string_view name) {
  if (auto valid = ValidatePluginName(name); !valid) return errs::Fail(valid.error());
  return platform::Join({PluginRepoDir(), name});
}

errs::Result<std::string> PluginBinaryLocation(std::string_view name) {
  auto dir = PluginDir(name);
  if (!dir) return dir;
  return platform::Join({*dir, name}) + std::string(platform::ExecutableSuffix());
}

std::string CFHome() { return ConfigDir(); }
std::string CFConfigDir() { return platform::Join({CFHome(), ".cf"}); }
std::string CFConfigFilePath() { return platform::Join({CFConfigDir(), "config.json"}); }

}  // namespace config_helpers
