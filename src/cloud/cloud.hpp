// Tests on the configured cloud and API endpoint that decide which services and login flows apply.
#pragma once

#include <string_view>

#include "configuration/core_config/repository.hpp"

namespace cloud {

/// The host of the public cloud's global production API endpoint (a build setting).
std::string_view GlobalProductionAPIHost();
/// The host of its staging counterpart (a build setting).
std::string_view GlobalStagingAPIHost();

/// The cloud type is exactly "public": regions come from the resource catalogue, not from ZIDO.
bool IsRCRegionQueryable(const core_config::Repository& config);

/// The endpoint's host (with "https://" put in front when it has no "://"), as written, equals the
/// global production API host.
bool IsGlobalProductionAPIEndpoint(std::string_view endpoint);
/// The same for the global staging API host.
bool IsGlobalStagingAPIEndpoint(std::string_view endpoint);
/// Either of the two.
bool IsGlobalAPIEndpoint(std::string_view endpoint);

/// A session of the older UAA-only login: an API endpoint, no IAM token, and a logged-in Cloud
/// Foundry half with an API endpoint.
bool LoginWithUAA(const core_config::Repository& config);

}  // namespace cloud
