// The ldns table, bound (ldns_api_<os>.cpp) once per process.
#include "plugins/dravine/commands/dns/ldns_api.hpp"

namespace dravine::dns {

errs::Result<const LdnsApi*> Ldns() {
  static const errs::Result<LdnsApi> loaded = detail::BindLdns();
  if (!loaded) return errs::Fail("dns: ldns is not available: " + loaded.error().Text());
  return &*loaded;
}

}  // namespace dravine::dns
