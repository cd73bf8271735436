// DNS zones and records, and the synchronisation of a virtual server's A, AAAA and PTR records.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/dns.hpp"
#include "infra/datatypes/records/virtual.hpp"
#include "infra/services/account.hpp"
#include "infra/services/dns.hpp"
#include "infra/services/virtual.hpp"
#include "infra/session/session.hpp"

namespace managers {

/// What every new zone's default records name (build settings).
std::string PrimaryNameServer();
std::string SecondaryNameServer();
std::string ZoneContactMailbox();

class DNSManager {
 public:
  virtual ~DNSManager();
  /// A TTL of 0 sends 60.
  virtual errs::Result<datatypes::Dns_Domain_ResourceRecord> CreateResourceRecord(std::int64_t zoneId,
                                                                                 const std::string& host,
                                                                                 const std::string& recordType,
                                                                                 const std::string& data,
                                                                                 std::int64_t ttl) = 0;
  /// As above; an MX preference, when given, is sent as the record's mxPriority.
  virtual errs::Result<datatypes::Dns_Domain_ResourceRecord> CreateResourceRecord(
      std::int64_t zoneId, const std::string& host, const std::string& recordType, const std::string& data,
      std::int64_t ttl, std::optional<std::int64_t> mxPriority);
  virtual errs::Result<datatypes::Dns_Domain> CreateZone(const std::string& zoneName) = 0;
  virtual errs::Result<> DeleteResourceRecord(std::int64_t recordId) = 0;
  virtual errs::Result<> DeleteZone(std::int64_t zoneId) = 0;
  virtual errs::Result<std::string> DumpZone(std::int64_t zoneId) = 0;
  /// The record must carry its id.
  virtual errs::Result<> EditResourceRecord(const datatypes::Dns_Domain_ResourceRecord& record) = 0;
  virtual errs::Result<datatypes::Dns_Domain_ResourceRecord> GetResourceRecord(std::int64_t recordId) = 0;
  virtual errs::Result<datatypes::Dns_Domain> GetZone(std::int64_t zoneId, bool includeRecords) = 0;
  /// The id of the one zone of that name.
  virtual errs::Result<std::int64_t> GetZoneIdFromName(const std::string& zoneName) = 0;
  /// Clauses only for a non-empty text and a TTL other than 0; `unused` has no effect.
  virtual errs::Result<std::vector<datatypes::Dns_Domain_ResourceRecord>> ListResourceRecords(
      std::int64_t zoneId, const std::string& recordType, const std::string& host, const std::string& data,
      std::int64_t ttl, const std::string& unused) = 0;
  virtual errs::Result<std::vector<datatypes::Dns_Domain>> ListZones() = 0;
  virtual errs::Result<> SyncAAAARecord(const datatypes::Virtual_Guest& virtualGuest, std::int64_t zoneId,
                                        std::int64_t ttl) = 0;
  virtual errs::Result<> SyncARecord(const datatypes::Virtual_Guest& virtualGuest, std::int64_t zoneId,
                                     std::int64_t ttl) = 0;
  virtual errs::Result<> SyncPTRRecord(const datatypes::Virtual_Guest& virtualGuest, std::int64_t ttl) = 0;
};

struct DNSmanager final : DNSManager {
  std::shared_ptr<session::Session> Session;  // keeps the handles' session alive
  services::Dns_Domain DomainService;
  services::Dns_Domain_ResourceRecord ResourceRecordService;
  services::Account AccountService;
  services::Virtual_Guest VirtualServerService;

  errs::Result<datatypes::Dns_Domain_ResourceRecord> CreateResourceRecord(std::int64_t zoneId, const std::string& host,
                                                                         const std::string& recordType,
                                                                         const std::string& data,
                                                                         std::int64_t ttl) override;
  errs::Result<datatypes::Dns_Domain_ResourceRecord> CreateResourceRecord(std::int64_t zoneId, const std::string& host,
                                                                         const std::string& recordType,
                                                                         const std::string& data, std::int64_t ttl,
                                                                         std::optional<std::int64_t> mxPriority) override;
  errs::Result<datatypes::Dns_Domain> CreateZone(const std::string& zoneName) override;
  errs::Result<> DeleteResourceRecord(std::int64_t recordId) override;
  errs::Result<> DeleteZone(std::int64_t zoneId) override;
  errs::Result<std::string> DumpZone(std::int64_t zoneId) override;
  errs::Result<> EditResourceRecord(const datatypes::Dns_Domain_ResourceRecord& record) override;
  errs::Result<datatypes::Dns_Domain_ResourceRecord> GetResourceRecord(std::int64_t recordId) override;
  errs::Result<datatypes::Dns_Domain> GetZone(std::int64_t zoneId, bool includeRecords) override;
  errs::Result<std::int64_t> GetZoneIdFromName(const std::string& zoneName) override;
  errs::Result<std::vector<datatypes::Dns_Domain_ResourceRecord>> ListResourceRecords(
      std::int64_t zoneId, const std::string& recordType, const std::string& host, const std::string& data,
      std::int64_t ttl, const std::string& unused) override;
  errs::Result<std::vector<datatypes::Dns_Domain>> ListZones() override;
  errs::Result<> SyncAAAARecord(const datatypes::Virtual_Guest& virtualGuest, std::int64_t zoneId,
                                std::int64_t ttl) override;
  errs::Result<> SyncARecord(const datatypes::Virtual_Guest& virtualGuest, std::int64_t zoneId,
                             std::int64_t ttl) override;
  errs::Result<> SyncPTRRecord(const datatypes::Virtual_Guest& virtualGuest, std::int64_t ttl) override;

 private:
  errs::Result<> syncForward(const datatypes::Virtual_Guest& virtualGuest, std::int64_t zoneId, std::int64_t ttl,
                             const std::string& recordType, const std::optional<std::string>& address,
                             const char* noAddress, const char* tooMany);
};

std::shared_ptr<DNSManager> NewDNSManager(std::shared_ptr<session::Session> sess);

}  // namespace managers
