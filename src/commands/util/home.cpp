// The home folder and "~" expansion.
#include "commands/util/home.hpp"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "common/platform/environment.hpp"
#include "common/platform/platform.hpp"

namespace commands::util {

errs::Result<std::string> FindHomeDir(const EnvLookup& env) {
  if (std::string home = env("HOME"); !home.empty()) return home;
  std::string drive = env("HOMEDRIVE");
  std::string path = env("HOMEPATH");
  if (!drive.empty() && !path.empty()) return drive + path;
  if (std::string profile = env("USERPROFILE"); !profile.empty()) return profile;
  return errs::Fail("HOMEDRIVE, HOMEPATH, and USERPROFILE are blank");
}

errs::Result<std::string> HomeDir() {
  static std::mutex mutex;
  static std::optional<std::string> found;
  std::lock_guard lock(mutex);
  if (found) return *found;
  auto home = FindHomeDir([](std::string_view name) {
    return platform::GetEnv(name).value_or("");
  });
  if (home) found = *home;
  return home;
}

errs::Result<std::string> ExpandHome(const std::string& path,
                                     const std::function<errs::Result<std::string>()>& home) {
  if (path.empty() || path[0] != '~') return path;
  if (path.size() > 1 && path[1] != '/' && path[1] != '\\') {
    return errs::Fail("cannot expand user-specific home dir");
  }
  auto dir = home();
  if (!dir) return errs::Fail(dir.error());
  return platform::Join({*dir, path.size() > 2 ? std::string_view(path).substr(2) : std::string_view()});
}

errs::Result<std::string> ExpandHome(const std::string& path) { return ExpandHome(path, [] { return HomeDir(); }); }

}  // namespace commands::util
