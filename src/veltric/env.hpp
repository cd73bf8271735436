// The environment table: each setting that a variable can override, with its current and older names.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"

namespace veltric {

/// One environment setting: the variable names consulted in order (current name first).
class Env {
 public:
  constexpr Env(std::string_view current, std::string_view older = {})
      : names_{current, older}, count_(older.empty() ? 1 : 2) {}

  /// The value of the first name set to a non-empty text; "" when none is.
  std::string Get() const;
  /// Sets every name, in order; stops at the first the system refuses and returns its error.
  errs::Result<> Set(std::string_view value) const;
  std::span<const std::string_view> Names() const { return {names_.data(), count_}; }

 private:
  std::array<std::string_view, 2> names_;
  size_t count_;
};

inline constexpr Env EnvTrace{"TALVANECLOUD_TRACE", "VELTRIC_TRACE"};
inline constexpr Env EnvColor{"TALVANECLOUD_COLOR", "VELTRIC_COLOR"};
inline constexpr Env EnvVersionCheck{"TALVANECLOUD_VERSION_CHECK", "VELTRIC_VERSION_CHECK"};
inline constexpr Env EnvAnalytics{"TALVANECLOUD_ANALYTICS", "VELTRIC_ANALYTICS"};
inline constexpr Env EnvHTTPTimeout{"TALVANECLOUD_HTTP_TIMEOUT", "VELTRIC_HTTP_TIMEOUT"};
inline constexpr Env EnvAPIKey{"TALVANECLOUD_API_KEY", "VELTRIC_API_KEY"};
inline constexpr Env EnvHome{"TALVANECLOUD_HOME", "VELTRIC_HOME"};
inline constexpr Env EnvConfigHome{"TALVANECLOUD_CONFIG_HOME"};
inline constexpr Env EnvCLIName{"TALVANECLOUD_CLI", "VELTRIC_CLI"};
inline constexpr Env EnvPluginNamespace{"TALVANECLOUD_PLUGIN_NAMESPACE", "VELTRIC_PLUGIN_NAMESPACE"};

/// The ten entries, in table order.
std::span<const Env* const> EnvTable();

struct VersionType {
  int64_t Major = 0;
  int64_t Minor = 0;
  int64_t Build = 0;
  /// "" when all three are 0, else "Major.Minor.Build".
  std::string String() const;
};

/// The client's own version.
inline constexpr std::string_view kClientVersion = "0.13.1";
/// The build tag that follows the version after a "+": the commit and the time of the build.
inline constexpr std::string_view kClientBuild = "0536e96-2018-12-20T10:00:05+00:00";
/// The version text of the core's command frameworks: "<version>+<build tag>".
std::string ClientVersionText();

/// The configuration layer's own version.
inline constexpr VersionType Version{0, 2, 0};

/// The client's command name as typed (first word of the command line); "vt" until start-up sets it.
std::string ClientName();
void SetClientName(std::string name);

}  // namespace veltric
