// The multi-cloud control proxy (ZIDO): its client, the records it exchanges and its repositories of
// organisations, spaces, users, quotas, regions and domains, keyed by organisation GUID and region.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/clients/api_client.hpp"
#include "api/clients/error_decoders.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/cf.hpp"
#include "models/info.hpp"

namespace zido {

/// An organisation across regions: its GUID and the region the proxy reported for it.
struct OrgID {
  std::string GUID;
  std::string Region;

  /// "region:guid".
  std::string String() const { return Region + ":" + GUID; }
  bool operator==(const OrgID&) const = default;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"guid", &OrgID::GUID},
                           jsonrec::Field{"region", &OrgID::Region, jsonrec::kOmitEmpty}};
  }
};

/// One organisation of one region.
struct OrganizationFields {
  zido::OrgID OrgID;  // embedded
  std::string Name;
  bool BillingEnabled = false;
  std::string Status;
  std::string QuotaGUID;

  std::string String() const { return OrgID.String(); }

  static constexpr auto JSONFields() {
    using O = OrganizationFields;
    return jsonrec::Fields{jsonrec::Field{"OrgID", &O::OrgID, jsonrec::kEmbedded}, jsonrec::Field{"name", &O::Name},
                           jsonrec::Field{"billing_enabled", &O::BillingEnabled}, jsonrec::Field{"status", &O::Status},
                           jsonrec::Field{"quota_definition_guid", &O::QuotaGUID}};
  }
};

/// An organisation with its quota, spaces, space quotas and domains; an absent list is written as null.
struct Organization {
  zido::OrganizationFields OrganizationFields;  // embedded
  models::QuotaFields Quota;
  std::optional<std::vector<models::SpaceFields>> Spaces;
  std::optional<std::vector<models::SpaceQuotaFields>> SpaceQuotas;
  std::optional<std::vector<models::DomainFields>> Domains;

  std::string String() const { return OrganizationFields.String(); }

  static constexpr auto JSONFields() {
    using O = Organization;
    return jsonrec::Fields{jsonrec::Field{"OrganizationFields", &O::OrganizationFields, jsonrec::kEmbedded},
                           jsonrec::Field{"Quota", &O::Quota}, jsonrec::Field{"Spaces", &O::Spaces},
                           jsonrec::Field{"SpaceQuotas", &O::SpaceQuotas}, jsonrec::Field{"Domains", &O::Domains}};
  }
};

struct Geolocation {
  std::string Name;
  std::string DisplayName;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Name", &Geolocation::Name},
                           jsonrec::Field{"display_name", &Geolocation::DisplayName}};
  }
};

struct Customer {
  std::string Name;
  std::string DisplayName;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Name", &Customer::Name}, jsonrec::Field{"display_name", &Customer::DisplayName}};
  }
};

struct Deployment {
  std::string Name;
  std::string DisplayName;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Name", &Deployment::Name},
                           jsonrec::Field{"display_name", &Deployment::DisplayName}};
  }
};

/// One region as the proxy lists it; ID is a colon-separated identifier.
struct Region {
  std::string ID;
  std::string Name;
  std::string DisplayName;
  std::string Domain;
  std::string APIEndpoint;      // the region's Cloud Foundry API
  std::string ConsoleEndpoint;
  std::string ZIDOEndpoint;     // the region's proxy
  std::string Type;
  zido::Geolocation Geolocation;
  zido::Customer Customer;
  zido::Deployment Deployment;
  bool IsHome = false;

  static constexpr auto JSONFields() {
    using R = Region;
    return jsonrec::Fields{jsonrec::Field{"id", &R::ID},
                           jsonrec::Field{"name", &R::Name},
                           jsonrec::Field{"display_name", &R::DisplayName},
                           jsonrec::Field{"domain", &R::Domain},
                           jsonrec::Field{"cf_api", &R::APIEndpoint},
                           jsonrec::Field{"console_url", &R::ConsoleEndpoint},
                           jsonrec::Field{"zido_api", &R::ZIDOEndpoint},
                           jsonrec::Field{"type", &R::Type},
                           jsonrec::Field{"geo", &R::Geolocation},
                           jsonrec::Field{"customer", &R::Customer},
                           jsonrec::Field{"deployment", &R::Deployment},
                           jsonrec::Field{"home", &R::IsHome}};
  }
};

/// The input of a space creation; SpaceQuotaGUID "" for none.
struct CreateSpaceParams {
  OrgID OrganizationID;
  std::string Name;
  std::string SpaceQuotaGUID;
};

// The proxy's error bodies, read by the client's decoder.
using CCError = clients::CCError;
using ZIDOError1 = clients::ZIDOError1;
using ZIDOError2 = clients::ZIDOError2;
using ZIDOError3 = clients::ZIDOError3;
using ZIDOError4 = clients::ZIDOError4;

/// Answers true to fetch on, false to stop a streaming listing.
template <class T>
using Step = std::function<bool(const T&)>;

/// The regions of the proxy at the client's base URL, and those of the public cloud's proxy.
class RegionRepository {
 public:
  virtual ~RegionRepository() = default;
  /// GET base + "/v2/regions"; a 404 is an empty list and no error.
  virtual errs::Result<std::vector<Region>> List() = 0;
  /// The first region whose ID matches without regard to case; none is no error.
  virtual errs::Result<std::optional<Region>> Get(const std::string& id) = 0;
  /// The first region whose name matches without regard to case; none: ModelNotFoundError "Region".
  virtual errs::Result<Region> FindByName(const std::string& name) = 0;
  /// The public cloud's regions (the production proxy's "/v2/regions"), asked with this client's token.
  virtual errs::Result<std::vector<Region>> ListInPublic() = 0;
  virtual errs::Result<Region> FindByNameInPublic(const std::string& name) = 0;
};

/// Organisations in one region or in all ("all"); a region "" sends no "region" where the operation says so.
class OrgRepository {
 public:
  virtual ~OrgRepository() = default;
  /// Streams the organisations of the region ("region" only when not empty) until `step` answers false.
  virtual errs::Result<> List(const std::string& region, const Step<OrganizationFields>& step) = 0;
  virtual errs::Result<> ListInAllRegions(const Step<OrganizationFields>& step) = 0;
  /// The first organisation the proxy returns for the name; none: ModelNotFoundError "Organization" of
  /// "<name>(region: <region>)".
  virtual errs::Result<OrganizationFields> FindByName(const std::string& region, const std::string& name) = 0;
  /// Every organisation of every region with the name, once per region, beside the failure if any.
  virtual clients::Listing<OrganizationFields> FindByNameInAllRegions(const std::string& name) = 0;
  /// A 404 gives ModelNotFoundError "Organization" of the OrgID text.
  virtual errs::Result<OrganizationFields> Get(const OrgID& id) = 0;
  virtual errs::Result<> Create(const std::string& region, const std::string& name) = 0;
  virtual errs::Result<> Rename(const OrgID& id, const std::string& newName) = 0;
  virtual errs::Result<> ReplicateToRegion(const OrgID& id, const std::string& targetRegion) = 0;
  virtual errs::Result<> RemoveFromRegion(const OrgID& id, const std::string& targetRegion) = 0;
  /// The regions the organisation is in: one JSON array, not paged.
  virtual errs::Result<std::vector<Region>> OrgRegions(const OrgID& id) = 0;
  virtual errs::Result<> DeleteInAllRegions(const OrgID& id, bool recursive) = 0;
  virtual errs::Result<std::vector<models::UserFields>> ListUsers(const OrgID& id) = 0;
  virtual errs::Result<std::vector<models::UserFields>> ListManagers(const OrgID& id) = 0;
  virtual errs::Result<std::vector<models::UserFields>> ListBillingManagers(const OrgID& id) = 0;
  virtual errs::Result<std::vector<models::UserFields>> ListAuditors(const OrgID& id) = 0;
  /// An organisation role; another role fails before anything is sent.
  virtual errs::Result<> SetRole(const OrgID& id, const std::string& username, const models::OrgRole& role) = 0;
  virtual errs::Result<> UnsetRole(const OrgID& id, const std::string& username, const models::OrgRole& role) = 0;
  virtual errs::Result<> RemoveUser(const OrgID& id, const std::string& username, bool removeFromSpaces) = 0;
};

/// Spaces of an organisation and their roles.
class SpaceRepository {
 public:
  virtual ~SpaceRepository() = default;
  virtual errs::Result<models::SpaceFields> Create(const CreateSpaceParams& params) = 0;
  /// The first space the proxy returns for the name; none: ModelNotFoundError "Space".
  virtual errs::Result<models::SpaceFields> FindInOrg(const OrgID& id, const std::string& name) = 0;
  virtual errs::Result<> ListInOrg(const OrgID& id, const Step<models::SpaceFields>& step) = 0;
  virtual errs::Result<std::vector<models::UserFields>> ListManagers(const std::string& region,
                                                                    const std::string& spaceGUID) = 0;
  virtual errs::Result<std::vector<models::UserFields>> ListDevelopers(const std::string& region,
                                                                      const std::string& spaceGUID) = 0;
  virtual errs::Result<std::vector<models::UserFields>> ListAuditors(const std::string& region,
                                                                    const std::string& spaceGUID) = 0;
  /// A space role; another role fails before anything is sent.
  virtual errs::Result<> SetRole(const std::string& region, const std::string& spaceGUID,
                                 const std::string& username, const models::SpaceRole& role) = 0;
  virtual errs::Result<> UnsetRole(const std::string& region, const std::string& spaceGUID,
                                   const std::string& username, const models::SpaceRole& role) = 0;
};

/// The organisations and spaces in which one user holds a role.
class UserRepository {
 public:
  virtual ~UserRepository() = default;
  virtual errs::Result<std::vector<OrganizationFields>> ListUserManagedOrgs(const std::string& region,
                                                                            const std::string& userGUID) = 0;
  virtual errs::Result<std::vector<OrganizationFields>> ListUserBillingManagedOrgs(const std::string& region,
                                                                                   const std::string& userGUID) = 0;
  virtual errs::Result<std::vector<OrganizationFields>> ListUserAuditedOrgs(const std::string& region,
                                                                            const std::string& userGUID) = 0;
  virtual errs::Result<std::vector<models::SpaceFields>> ListUserManagedSpacesByOrg(const std::string& userGUID,
                                                                                   const OrgID& id) = 0;
  virtual errs::Result<std::vector<models::SpaceFields>> ListUserDevelopedSpacesByOrg(const std::string& userGUID,
                                                                                     const OrgID& id) = 0;
  virtual errs::Result<std::vector<models::SpaceFields>> ListUserAuditedSpacesByOrg(const std::string& userGUID,
                                                                                   const OrgID& id) = 0;
};

/// Quota definitions of organisations and the space quotas of an organisation.
class QuotaRepository {
 public:
  virtual ~QuotaRepository() = default;
  /// A 404 gives ModelNotFoundError "Quota" of the GUID.
  virtual errs::Result<models::QuotaFields> Get(const std::string& region, const std::string& guid) = 0;
  virtual errs::Result<models::QuotaFields> FindByName(const std::string& region, const std::string& name) = 0;
  /// An empty listing is an empty list.
  virtual errs::Result<std::vector<models::SpaceQuotaFields>> ListSpaceQuotas(const OrgID& id) = 0;
  /// The first space quota whose name matches without regard to case; none: ModelNotFoundError "Space quota".
  virtual errs::Result<models::SpaceQuotaFields> FindSpaceQuotaByName(const OrgID& id, const std::string& name) = 0;
};

/// Private domains of an organisation and the shared domains.
class DomainRepository {
 public:
  virtual ~DomainRepository() = default;
  /// No domains at all is no list (written as null), unlike an empty one.
  virtual errs::Result<std::optional<std::vector<models::DomainFields>>> PrivateDomainsByOrg(const OrgID& id) = 0;
  virtual errs::Result<std::vector<models::DomainFields>> ListSharedDomains() = 0;
  /// The first shared domain of that name, or none.
  virtual errs::Result<std::optional<models::DomainFields>> FindSharedDomainByName(const std::string& name) = 0;
};

/// The proxy's client; its request operations are those of the APIClient. Each getter makes a
/// repository over the client, which it asks for the base URL and token at every call.
class Client : public clients::APIClient, public std::enable_shared_from_this<Client> {
 public:
  using clients::APIClient::APIClient;

  std::shared_ptr<RegionRepository> Regions();
  std::shared_ptr<OrgRepository> Orgs();
  std::shared_ptr<SpaceRepository> Spaces();
  std::shared_ptr<QuotaRepository> Quotas();
  std::shared_ptr<DomainRepository> Domains();
  std::shared_ptr<UserRepository> Users();

  /// GET "/v2/info", with "?region=<name>" (unescaped) when the name is not empty.
  errs::Result<models::CCInfo> CFInfo(const std::string& region) const;
};

/// A client whose base URL is `baseURL` (asked on every request), with the UAA token of the Cloud
/// Foundry half and the proxy's error decoder. Sends nothing.
std::shared_ptr<Client> NewClient(clients::URLGetter baseURL, std::shared_ptr<core_config::ReadWriter> config,
                                  std::shared_ptr<rest::Client> restClient);

/// GET of an absolute regions URL through `client`: one JSON array; a 404 is an empty list and no error.
errs::Result<std::vector<Region>> FetchRegions(const clients::APIClient& client, const std::string& url);

/// The production public cloud's regions address.
std::string PublicRegionsURL();

}  // namespace zido
