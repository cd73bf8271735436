// The plug-in's version numbers, made from the build's three version texts.
#pragma once

#include <cstdint>
#include <string_view>

#include "plugins/common/version.hpp"

namespace kerrow::version {

inline constexpr std::string_view kMajor = TC_KERROW_VERSION_MAJOR;
inline constexpr std::string_view kMinor = TC_KERROW_VERSION_MINOR;
inline constexpr std::string_view kBuild = TC_KERROW_VERSION_BUILD;

inline constexpr int64_t Major = plugincommon::VersionNumber(kMajor);
inline constexpr int64_t Minor = plugincommon::VersionNumber(kMinor);
inline constexpr int64_t Build = plugincommon::VersionNumber(kBuild);

}  // namespace kerrow::version
