// The SDK's configuration records are declared in the header; this unit checks they stay JSON records.
#include "sdk/models/models.hpp"

namespace sdk::models {

static_assert(jsonrec::Record<Account> && jsonrec::Record<ResourceGroup> && jsonrec::Record<Region> &&
              jsonrec::Record<PluginRepo> && jsonrec::Record<QuotaFields> && jsonrec::Record<OrganizationFields> &&
              jsonrec::Record<SpaceFields>);

}  // namespace sdk::models
