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

#include <vector>

#include "infra/datatypes/records/container.hpp"

namespace managers {

/// One host reference per id: hardware, then virtual servers, IP addresses and subnets.
std::vector<datatypes::Container_Network_Storage_Host> PopulateHostTemplates(const std::vector<std::int64_t>& hardwareIds,
                                                                            const std::vector<std::int64_t>& guestIds,
                                                                            const std::vector<std::int64_t>& ipIds,
                                                                            const std::vector<std::int64_t>& subnetIds);

}  // namespace managers
