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

}  // namespace managers
