// "~" expansion.
#include "commands/util/home.hpp"

#include <cstdlib>
#include <filesystem>

namespace commands::util {
namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

errs::Result<std::string> homeDir() {
  if (std::string home = env("HOME"); !home.empty()) return home;
  if (std::string drive = env("HOMEDRIVE"), path = env("HOMEPATH"); !drive.empty() && !path.empty()) {
    return drive + path;
  }
  if (std::string profile = env("USERPROFILE"); !profile.empty()) return profile;
  return errs::Fail("HOMEDRIVE, HOMEPATH, and USERPROFILE are blank");
}

}  // namespace

errs::Result<std::string> ExpandHome(const std::string& path) {
  if (path.empty() || path[0] != '~') return path;
  if (path.size() > 1 && path[1] != '/' && path[1] != '\\') return errs::Fail("cannot expand user-specific home dir");
  static const errs::Result<std::string> home = homeDir();
  if (!home) return home;
  return (std::filesystem::path(*home) / path.substr(std::min<size_t>(path.size(), 2))).lexically_normal().string();
}

}  // namespace commands::util
