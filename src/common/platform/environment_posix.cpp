// The environment over getenv(3) and setenv(3).
#include <cerrno>
#include <cstdlib>
#include <string>

#include "common/platform/environment.hpp"

namespace platform {

std::optional<std::string> GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

errs::Result<> SetEnv(std::string_view name, std::string_view value) {
  // setenv would silently cut a name or value at an embedded NUL; refuse it as the system does.
  const bool hasNul = name.find('\0') != std::string_view::npos || value.find('\0') != std::string_view::npos;
  if (hasNul || ::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) != 0) {
    return errs::Fail(errs::FromErrno(hasNul ? EINVAL : errno, "setenv " + std::string(name)));
  }
  return {};
}

}  // namespace platform
