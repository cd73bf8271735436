// Look-ups that storage and other orders share.
#pragma once

#include <cstdint>
#include <string>

#include "common/errs/errs.hpp"
#include "infra/services/location.hpp"

namespace managers {

/// The id of the first datacenter whose short name is exactly `datacenter`.
errs::Result<std::int64_t> GetLocationId(const services::Location_Datacenter& locations, const std::string& datacenter);

}  // namespace managers
