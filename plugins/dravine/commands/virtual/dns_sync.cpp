// `dv vs dns-sync`: the server's A, PTR and AAAA records in the account's DNS zones.
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::vs {
namespace {

constexpr const char* kSyncMask =
    "id,globalIdentifier,fullyQualifiedDomainName,hostname,domain,primaryBackendIpAddress,primaryIpAddress,"
    "primaryNetworkComponent[id,primaryIpAddress,primaryVersion6IpAddressRecord[ipAddress]]";

}  // namespace

errs::Result<> DnsSyncCommand::Run(cliapp::Context& ctx) const {
  using i18n::T;
  auto id = ServerID(ctx);
  if (!id) return std::unexpected(id.error());
  const text::Value values = ServerValues(*id);
  auto goOn = frame::ConfirmUnlessForced(
      ctx, *UI, "Attempt to update DNS records for virtual server instance: {{.VsID}}. Continue?", values);
  if (!goOn) return std::unexpected(goOn.error());
  if (!*goOn) return {};
  auto server = VirtualServerManager->GetInstance(*id, kSyncMask);
  if (!server) {
    return errs::Fail(frame::Failure("Failed to get virtual server instance: {{.VsID}}.\n", values, server.error()));
  }

  bool a = ctx.Bool("a-record");
  const bool aaaa = ctx.Bool("aaaa-record");
  bool ptr = ctx.Bool("ptr");
  const std::int64_t ttl = ctx.IsSet("ttl") ? ctx.Int("ttl") : 7200;
  if (!a && !aaaa && !ptr) a = ptr = true;

  // The server's domain must be a zone of the account whatever records were asked for, PTR alone too;
  // without it nothing is touched.
  const std::string zone = server->domain.value_or("");
  auto zoneId = DNSManager->GetZoneIdFromName(zone);
  if (!zoneId) {
    return errs::Fail(frame::Failure("Failed to get zone ID from zone name: {{.Zone}}.\n", text::Map{{"Zone", zone}},
                                     zoneId.error()));
  }

  std::vector<std::string> failures;
  auto report = [&](const errs::Result<>& done, std::string_view success, std::string_view failure) {
    if (done) {
      frame::Succeed(*UI, success, values);
    } else {
      failures.push_back(T(failure, values) + done.error().Text());
    }
  };
  if (a) {
    report(DNSManager->SyncARecord(*server, *zoneId, ttl),
           "Synchronized A record for virtual server instance: {{.VsId}}.",
           "Failed to synchronize A record for virtual server instance: {{.VsId}}.\n");
  }
  if (ptr) {
    report(DNSManager->SyncPTRRecord(*server, ttl), "Synchronized PTR record for virtual server instance: {{.VsId}}.",
           "Failed to synchronize PTR record for virtual server instance: {{.VsId}}.\n");
  }
  if (aaaa) {
    report(DNSManager->SyncAAAARecord(*server, *zoneId, ttl),
           "Synchronized AAAA record for virtual server instance: {{.VsId}}.",
           "Failed to synchronize AAAA record for virtual server instance: {{.VsId}}.\n");
  }
  return CollectedFailures(failures);
}

}  // namespace dravine::vs
