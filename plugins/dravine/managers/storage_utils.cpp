// Look-ups shared by orders.
#include "plugins/dravine/managers/storage_utils.hpp"

#include "infra/datatypes/records/location.hpp"
#include "infra/filter/filter.hpp"
#include "plugins/dravine/managers/frame.hpp"

namespace managers {

errs::Result<std::int64_t> GetLocationId(const services::Location_Datacenter& locations, const std::string& datacenter) {
  auto found =
      locations.Mask("longName,id,name").Filter(filter::Build({filter::Path("name").Eq(datacenter)})).GetDatacenters();
  if (!found) return std::unexpected(found.error());
  for (const auto& location : *found) {
    if (location.name && *location.name == datacenter && location.id) return *location.id;
  }
  return errs::Fail(ManagerError("Invalid datacenter name specified."));
}

std::vector<datatypes::Container_Network_Storage_Host> PopulateHostTemplates(const std::vector<std::int64_t>& hardwareIds,
                                                                            const std::vector<std::int64_t>& guestIds,
                                                                            const std::vector<std::int64_t>& ipIds,
                                                                            const std::vector<std::int64_t>& subnetIds) {
  std::vector<datatypes::Container_Network_Storage_Host> hosts;
  hosts.reserve(hardwareIds.size() + guestIds.size() + ipIds.size() + subnetIds.size());
  const auto add = [&hosts](const std::vector<std::int64_t>& ids, const char* type) {
    for (std::int64_t id : ids) {
      auto& host = hosts.emplace_back();
      host.id = id;
      host.objectType = type;
    }
  };
  add(hardwareIds, "Dravine_Hardware");
  add(guestIds, "Dravine_Virtual_Guest");
  add(ipIds, "Dravine_Network_Subnet_IpAddress");
  add(subnetIds, "Dravine_Network_Subnet");
  return hosts;
}

}  // namespace managers
