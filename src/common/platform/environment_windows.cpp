// The environment over the system's UTF-16 copy, which the C runtime's _wputenv_s changes together with
// its own.
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "common/platform/environment.hpp"
#include "common/platform/windows.hpp"

namespace platform {

std::optional<std::string> GetEnv(std::string_view name) {
  const std::wstring wide = windows::Widen(name);
  std::wstring value(64, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD n = ::GetEnvironmentVariableW(wide.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) {
      // Zero comes back for a missing variable and for an empty value alike; the last error,
      // cleared before the call, tells them apart.
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    // On success n excludes the terminating null; otherwise it is the size needed, null included:
    // a 64-character value gives 65, then 64 on the second pass.
    if (n < value.size()) {
      value.resize(n);
      return windows::Narrow(value);
    }
    // The loop asks again because the value may grow between two calls.
    value.resize(n);
  }
}

errs::Result<> SetEnv(std::string_view name, std::string_view value) {
  // The explicit length 2 keeps the NUL in the searched set; a plain literal would end before it.
  const bool bad = name.empty() || name.find_first_of(std::string_view("=\0", 2)) != std::string_view::npos ||
                   value.find('\0') != std::string_view::npos;
  if (bad) return errs::Fail(errs::FromErrno(EINVAL, "setenv " + std::string(name)));
  if (const errno_t code = ::_wputenv_s(windows::Widen(name).c_str(), windows::Widen(value).c_str()); code != 0) {
    return errs::Fail(errs::FromErrno(code, "setenv " + std::string(name)));
  }
  return {};
}

}  // namespace platform
