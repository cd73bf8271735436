// DNS zones and records.
#include "plugins/dravine/managers/dns.hpp"

#include <utility>

#include "infra/datatypes/records/network.hpp"
#include "infra/filter/filter.hpp"
#include "plugins/dravine/managers/frame.hpp"
#include "plugins/dravine/utils/utils.hpp"

#ifndef TC_DV_DNS_PRIMARY
#error "TC_DV_DNS_PRIMARY, TC_DV_DNS_SECONDARY and TC_DV_DNS_MAILBOX are build settings"
#endif

namespace managers {
namespace {

datatypes::Dns_Domain_ResourceRecord zoneRecord(const char* type, std::string data) {
  datatypes::Dns_Domain_ResourceRecord record;
  record.type = type;
  record.data = std::move(data);
  record.ttl = 86400;
  return record;
}

}  // namespace

std::string PrimaryNameServer() { return TC_DV_DNS_PRIMARY; }
std::string SecondaryNameServer() { return TC_DV_DNS_SECONDARY; }
std::string ZoneContactMailbox() { return TC_DV_DNS_MAILBOX; }

DNSManager::~DNSManager() = default;

errs::Result<datatypes::Dns_Domain_ResourceRecord> DNSManager::CreateResourceRecord(
    std::int64_t zoneId, const std::string& host, const std::string& recordType, const std::string& data,
    std::int64_t ttl, std::optional<std::int64_t> mxPriority) {
  (void)mxPriority;  // a manager without the field creates the record without it
  return CreateResourceRecord(zoneId, host, recordType, data, ttl);
}

errs::Result<datatypes::Dns_Domain_ResourceRecord> DNSmanager::CreateResourceRecord(std::int64_t zoneId,
                                                                                   const std::string& host,
                                                                                   const std::string& recordType,
                                                                                   const std::string& data,
                                                                                   std::int64_t ttl) {
  return CreateResourceRecord(zoneId, host, recordType, data, ttl, std::nullopt);
}

errs::Result<datatypes::Dns_Domain_ResourceRecord> DNSmanager::CreateResourceRecord(
    std::int64_t zoneId, const std::string& host, const std::string& recordType, const std::string& data,
    std::int64_t ttl, std::optional<std::int64_t> mxPriority) {
  datatypes::Dns_Domain_ResourceRecord record;
  record.domainId = zoneId;
  record.host = host;
  record.type = recordType;
  record.data = data;
  record.ttl = ttl == 0 ? 60 : ttl;
  record.mxPriority = mxPriority;
  return ResourceRecordService.CreateObject(record);
}

errs::Result<datatypes::Dns_Domain> DNSmanager::CreateZone(const std::string& zoneName) {
  datatypes::Dns_Domain zone;
  zone.name = zoneName;
  zone.resourceRecords = std::vector{zoneRecord("SOA", PrimaryNameServer() + ". " + ZoneContactMailbox()),
                                     zoneRecord("NS", PrimaryNameServer()), zoneRecord("NS", SecondaryNameServer())};
  return DomainService.CreateObject(zone);
}

errs::Result<> DNSmanager::DeleteResourceRecord(std::int64_t recordId) {
  return Dropped(ResourceRecordService.Id(recordId).DeleteObject());
}

errs::Result<> DNSmanager::DeleteZone(std::int64_t zoneId) { return Dropped(DomainService.Id(zoneId).DeleteObject()); }

errs::Result<std::string> DNSmanager::DumpZone(std::int64_t zoneId) {
  return DomainService.Id(zoneId).GetZoneFileContents();
}

errs::Result<> DNSmanager::EditResourceRecord(const datatypes::Dns_Domain_ResourceRecord& record) {
  if (!record.id) return errs::Fail(ManagerError("The resource record to edit carries no id."));
  return Dropped(ResourceRecordService.Id(*record.id).EditObject(record));
}

errs::Result<datatypes::Dns_Domain_ResourceRecord> DNSmanager::GetResourceRecord(std::int64_t recordId) {
  return ResourceRecordService.Id(recordId).GetObject();
}

errs::Result<datatypes::Dns_Domain> DNSmanager::GetZone(std::int64_t zoneId, bool includeRecords) {
  auto zone = DomainService.Id(zoneId);
  if (includeRecords) zone = zone.Mask("resourceRecords");
  return zone.GetObject();
}

errs::Result<std::int64_t> DNSmanager::GetZoneIdFromName(const std::string& zoneName) {
  auto zones = AccountService.Mask("id").Filter(filter::Build({filter::Path("domains.name").Eq(zoneName)})).GetDomains();
  if (!zones) return std::unexpected(zones.error());
  if (zones->size() != 1 || !zones->front().id) {
    return errs::Fail(ManagerError("Failed to find ID for domain: {{.Domain}} on your account.",
                                   text::Map{{"Domain", zoneName}}));
  }
  return *zones->front().id;
}

errs::Result<std::vector<datatypes::Dns_Domain_ResourceRecord>> DNSmanager::ListResourceRecords(
    std::int64_t zoneId, const std::string& recordType, const std::string& host, const std::string& data,
    std::int64_t ttl, const std::string& /*unused*/) {
  filter::Filters filters;
  if (!data.empty()) filters.push_back(utils::QueryFilter(data, "resourceRecords.data"));
  if (!host.empty()) filters.push_back(utils::QueryFilter(host, "resourceRecords.host"));
  if (ttl != 0) filters.push_back(filter::Path("resourceRecords.ttl").Eq(ttl));
  if (!recordType.empty()) filters.push_back(filter::Path("resourceRecords.type").Eq(recordType));
  auto zone = DomainService.Id(zoneId);
  if (!filters.empty()) zone = zone.Filter(filter::Build(filters));
  return zone.GetResourceRecords();
}

errs::Result<std::vector<datatypes::Dns_Domain>> DNSmanager::ListZones() { return AccountService.GetDomains(); }

errs::Result<> DNSmanager::syncForward(const datatypes::Virtual_Guest& virtualGuest, std::int64_t zoneId,
                                       std::int64_t ttl, const std::string& recordType,
                                       const std::optional<std::string>& address, const char* noAddress,
                                       const char* tooMany) {
  const std::int64_t id = virtualGuest.id.value_or(0);
  if (!address) return errs::Fail(ManagerError(noAddress, text::Map{{"VsId", id}}));
  const std::string hostname = virtualGuest.hostname.value_or("");
  // By type and host only: a record of the host with a stale address is the one to update.
  auto records = ListResourceRecords(zoneId, recordType, hostname, "", 0, "");
  if (!records) return std::unexpected(records.error());
  if (records->empty()) {
    auto created = CreateResourceRecord(zoneId, hostname, recordType, *address, ttl);
    if (!created) return std::unexpected(created.error());
    return {};
  }
  if (records->size() > 1) {
    return errs::Fail(ManagerError(tooMany, text::Map{{"Num", static_cast<std::int64_t>(records->size())}}));
  }
  auto record = std::move(records->front());
  record.host = hostname;
  record.data = *address;
  record.ttl = ttl;
  return EditResourceRecord(record);
}

errs::Result<> DNSmanager::SyncARecord(const datatypes::Virtual_Guest& virtualGuest, std::int64_t zoneId,
                                       std::int64_t ttl) {
  return syncForward(virtualGuest, zoneId, ttl, "a", virtualGuest.primaryIpAddress,
                     "No primary IP address associated with virtual server instance: {{.VsId}}.",
                     "Aborting A record sync, found {{.Num}} A records exists!");
}

errs::Result<> DNSmanager::SyncAAAARecord(const datatypes::Virtual_Guest& virtualGuest, std::int64_t zoneId,
                                          std::int64_t ttl) {
  std::optional<std::string> address;
  if (const auto* component = virtualGuest.primaryNetworkComponent.get()) {
    if (const auto* v6 = component->primaryVersion6IpAddressRecord.get()) address = v6->ipAddress;
  }
  return syncForward(virtualGuest, zoneId, ttl, "aaaa", address,
                     "No IP V6 address associated with virtual server instance: {{.VsId}}.",
                     "Aborting AAAA record sync, found {{.Num}} AAAA records exists!");
}

errs::Result<> DNSmanager::SyncPTRRecord(const datatypes::Virtual_Guest& virtualGuest, std::int64_t ttl) {
  const std::int64_t id = virtualGuest.id.value_or(0);
  if (!virtualGuest.primaryIpAddress) {
    return errs::Fail(ManagerError("No primary IP address associated with virtual server instance: {{.VsId}}.",
                                   text::Map{{"VsId", id}}));
  }
  const std::string& address = *virtualGuest.primaryIpAddress;
  const std::string host = address.substr(address.rfind('.') == std::string::npos ? 0 : address.rfind('.') + 1);
  auto zones = VirtualServerService.Id(id).GetReverseDomainRecords();
  if (!zones) return std::unexpected(zones.error());
  if (zones->empty()) return errs::Fail(ManagerError("Domain record is not found."));
  const auto& zone = zones->front();
  const std::string fqdn = virtualGuest.fullyQualifiedDomainName.value_or("");
  if (zone.resourceRecords) {
    for (const auto& found : *zone.resourceRecords) {
      if (found.host != host) continue;
      if (!found.id) break;
      auto record = found;
      record.data = fqdn;
      record.ttl = ttl;
      record.isGatewayAddress.reset();
      return EditResourceRecord(record);
    }
  }
  auto created = CreateResourceRecord(zone.id.value_or(0), host, "ptr", fqdn, ttl);
  if (!created) return std::unexpected(created.error());
  return {};
}

std::shared_ptr<DNSManager> NewDNSManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<DNSmanager>();
  manager->DomainService = services::GetDnsDomainService(*sess);
  manager->ResourceRecordService = services::GetDnsDomainResourceRecordService(*sess);
  manager->AccountService = services::GetAccountService(*sess);
  manager->VirtualServerService = services::GetVirtualGuestService(*sess);
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
