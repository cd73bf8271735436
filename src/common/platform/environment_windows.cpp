// The environment over the C runtime's _wputenv_s, which changes the runtime's copy and the system's.
#include <cerrno>
#include <cstdlib>
#include <string>

#include "common/platform/environment.hpp"
#include "common/platform/windows.hpp"

namespace platform {

errs::Result<> SetEnv(std::string_view name, std::string_view value) {
  const bool bad = name.empty() || name.find_first_of(std::string_view("=\0", 2)) != std::string_view::npos ||
                   value.find('\0') != std::string_view::npos;
  if (bad) return errs::Fail(errs::FromErrno(EINVAL, "setenv " + std::string(name)));
  if (const errno_t code = ::_wputenv_s(windows::Widen(name).c_str(), windows::Widen(value).c_str()); code != 0) {
    return errs::Fail(errs::FromErrno(code, "setenv " + std::string(name)));
  }
  return {};
}

}  // namespace platform
