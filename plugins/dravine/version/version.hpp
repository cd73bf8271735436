// The plug-in's version and the lowest client version it runs on.
#pragma once

#include "plugin/plugin.hpp"

namespace dravine::version {

inline constexpr plugin::VersionType PluginVersion{.Major = 0, .Minor = 1, .Build = 10};
inline constexpr plugin::VersionType MinCliVersion{.Major = 0, .Minor = 4, .Build = 3};
inline constexpr const char* PluginVersionText = "0.1.10";

}  // namespace dravine::version
