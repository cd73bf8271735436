// The cloud controller client and its repository views.
#include "api/cf/cloudcontroller/cloudcontroller.hpp"

#include <algorithm>

#include "api/clients/lookups.hpp"
#include "api/resources/json.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace cloudcontroller {
namespace {

using api_resources::AppResource;
using api_resources::DomainResource;
using api_resources::OrgResource;
using api_resources::QuotaResource;
using api_resources::SpaceQuotaResource;
using api_resources::SecurityGroupResource;
using api_resources::ServiceInstanceResource;
using api_resources::SpaceResource;
using api_resources::UserResource;

using clients::FindFirst;
using clients::Outcome;
using clients::QueryPath;

errs::Result<std::string> orgRolePath(const std::string& guid, std::string_view role) {
  return api_resources::RolePath("/v2/organizations", guid, role, api_resources::kOrgRoleWords);
}

errs::Result<std::string> spaceRolePath(const std::string& guid, std::string_view role) {
  return api_resources::RolePath("/v2/spaces", guid, role, api_resources::kSpaceRoleWords);
}

errs::Result<std::string> userSpacesByRolePath(const std::string& guid, std::string_view role) {
  return api_resources::RolePath("/v2/users", guid, role, api_resources::kUserSpaceRoleWords);
}

errs::Result<std::vector<models::UserFields>> users(const Client& client, const errs::Result<std::string>& path) {
  if (!path) return errs::Fail(path.error());
  return clients::CollectResources<UserResource>(client, *path, &UserResource::ToFields);
}

errs::Result<> deleteRecursive(const Client& client, const errs::Result<std::string>& path, bool recursive) {
  if (!path) return errs::Fail(path.error());
  rest::Request request = rest::DeleteRequest(client.baseURL() + *path);
  request.Query("recursive", recursive ? "true" : "false");
  return Outcome(client.SendRequest(request));
}

class orgRepository : public OrgRepository {
 public:
  explicit orgRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  errs::Result<> Delete(const std::string& guid, bool recursive) override {
    return deleteRecursive(*client_, net::url::SegmentPath("/v2/organizations/", guid), recursive);
  }

  errs::Result<models::OrganizationFields> FindByName(const std::string& name) override {
    return FindFirst<OrgResource>(*client_, QueryPath("/v2/organizations", {{"q", "name:" + name}}),
                                &OrgResource::ToFields, "Organization", name);
  }

  errs::Result<> List(const Step<models::OrganizationFields>& step) override {
    return clients::StreamResources<OrgResource>(*client_, "/v2/organizations", &OrgResource::ToFields, step);
  }

  errs::Result<std::vector<models::UserFields>> OrgAuditors(const std::string& orgGUID) override {
    return users(*client_, orgRolePath(orgGUID, "OrgAuditor"));
  }
  errs::Result<std::vector<models::UserFields>> OrgBillingManagers(const std::string& orgGUID) override {
    return users(*client_, orgRolePath(orgGUID, "BillingManager"));
  }
  errs::Result<std::vector<models::UserFields>> OrgManagers(const std::string& orgGUID) override {
    return users(*client_, orgRolePath(orgGUID, "OrgManager"));
  }
  errs::Result<std::vector<models::UserFields>> OrgUsers(const std::string& orgGUID) override {
    return users(*client_, orgRolePath(orgGUID, "OrgUser"));
  }

  errs::Result<> RemoveOrgUserByUsername(const std::string& orgGUID, const std::string& username,
                                         bool removeFromSpaces) override {
    auto path = net::url::SegmentPath("/v2/organizations/", orgGUID, "/users");
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::DeleteRequest(client_->baseURL() + *path);
    if (removeFromSpaces) request.Query("removeFromSpaces", "true");
    request.Body(rest::JSONBody(api_resources::UsernameBody{username}));
    return Outcome(client_->SendRequest(request));
  }

 private:
  std::shared_ptr<Client> client_;
};

class spaceRepository : public SpaceRepository {
 public:
  explicit spaceRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  errs::Result<> DeleteSpace(const std::string& guid, bool recursive) override {
    return deleteRecursive(*client_, net::url::SegmentPath("/v2/spaces/", guid), recursive);
  }

  errs::Result<models::SpaceFields> FindByNameInOrg(const std::string& orgGUID, const std::string& name) override {
    auto spaces = spacesPath(orgGUID);
    if (!spaces) return errs::Fail(spaces.error());
    return FindFirst<SpaceResource>(*client_, QueryPath(*spaces, {{"q", "name:" + name}}), &SpaceResource::ToFields,
                                    "Space", name);
  }

  errs::Result<std::vector<models::UserFields>> ListSpaceAuditors(const std::string& spaceGUID) override {
    return users(*client_, spaceRolePath(spaceGUID, "SpaceAuditor"));
  }
  errs::Result<std::vector<models::UserFields>> ListSpaceDevelopers(const std::string& spaceGUID) override {
    return users(*client_, spaceRolePath(spaceGUID, "SpaceDeveloper"));
  }
  errs::Result<std::vector<models::UserFields>> ListSpaceManagers(const std::string& spaceGUID) override {
    return users(*client_, spaceRolePath(spaceGUID, "SpaceManager"));
  }

  errs::Result<> ListSpacesInOrg(const std::string& orgGUID, const Step<models::SpaceFields>& step) override {
    auto spaces = spacesPath(orgGUID);
    if (!spaces) return errs::Fail(spaces.error());
    return clients::StreamResources<SpaceResource>(*client_, *spaces, &SpaceResource::ToFields, step);
  }

  errs::Result<> RenameSpace(const std::string& guid, const std::string& newName) override {
    auto path = net::url::SegmentPath("/v2/spaces/", guid);
    if (!path) return errs::Fail(path.error());
    return Outcome(client_->Put(*path, rest::JSONBody(api_resources::NameBody{newName})));
  }

 private:
  static errs::Result<std::string> spacesPath(const std::string& orgGUID) {
    return net::url::SegmentPath("/v2/organizations/", orgGUID, "/spaces");
  }

  std::shared_ptr<Client> client_;
};

class quotaRepository : public QuotaRepository {
 public:
  explicit quotaRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  errs::Result<models::QuotaFields> FindQuotaByName(const std::string& name) override {
    return FindFirst<QuotaResource>(*client_, QueryPath("/v2/quota_definitions", {{"q", "name:" + name}}),
                                  &QuotaResource::ToFields, i18n::T("Quota"), name);
  }

  errs::Result<models::QuotaFields> GetQuota(const std::string& guid) override {
    auto path = net::url::SegmentPath("/v2/quota_definitions/", guid);
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::GetRequest(client_->url(*path));
    auto quota = clients::GetByGUID<QuotaResource>(*client_, request, "Quota", guid);
    if (!quota) return errs::Fail(quota.error());
    return quota->ToFields();
  }

  errs::Result<models::SpaceQuotaFields> GetSpaceQuota(const std::string& guid) override {
    auto path = net::url::SegmentPath("/v2/space_quota_definitions/", guid);
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::GetRequest(client_->baseURL() + *path);
    auto quota = clients::GetByGUID<SpaceQuotaResource>(*client_, request, "Space quota", guid);
    if (!quota) return errs::Fail(quota.error());
    return quota->ToFields();
  }

 private:
  std::shared_ptr<Client> client_;
};

class userRepository : public UserRepository {
 public:
  explicit userRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  errs::Result<std::vector<models::SpaceFields>> ListUserAuditedSpacesUnderOrg(const std::string& userGUID,
                                                                              const std::string& orgGUID) override {
    return spaces(userGUID, orgGUID, "SpaceAuditor");
  }
  errs::Result<std::vector<models::SpaceFields>> ListUserDevelopedSpacesUnderOrg(const std::string& userGUID,
                                                                                const std::string& orgGUID) override {
    return spaces(userGUID, orgGUID, "SpaceDeveloper");
  }
  errs::Result<std::vector<models::SpaceFields>> ListUserManagedSpacesUnderOrg(const std::string& userGUID,
                                                                              const std::string& orgGUID) override {
    return spaces(userGUID, orgGUID, "SpaceManager");
  }

 private:
  errs::Result<std::vector<models::SpaceFields>> spaces(const std::string& userGUID, const std::string& orgGUID,
                                                        std::string_view role) const {
    auto path = userSpacesByRolePath(userGUID, role);
    if (!path) return errs::Fail(path.error());
    auto filtered = QueryPath(*path, {{"q", "organization_guid:" + orgGUID}});
    if (!filtered) return errs::Fail(filtered.error());
    return clients::CollectResources<SpaceResource>(*client_, *filtered, &SpaceResource::ToFields);
  }

  std::shared_ptr<Client> client_;
};

class domainRepo : public DomainRepository {
 public:
  explicit domainRepo(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  errs::Result<models::DomainFields> FindPrivateDomainByNameUnderOrg(const std::string& name,
                                                                     const std::string& orgGUID) override {
    auto path = privateDomainsPath(orgGUID);
    if (!path) return errs::Fail(path.error());
    return findDomain(QueryPath(*path, {{"name", name}}), i18n::T("Private domain"), name);
  }

  errs::Result<models::DomainFields> FindShardDomainByName(const std::string& name) override {
    return findDomain(QueryPath(kSharedDomainsPath, {{"name", name}}), i18n::T("Shared domain"), name);
  }

  errs::Result<std::vector<models::DomainFields>> ListPrivateDomainsUnderOrg(const std::string& orgGUID) override {
    auto path = privateDomainsPath(orgGUID);
    if (!path) return errs::Fail(path.error());
    return listDomainsWithPath(*path);
  }

  errs::Result<std::vector<models::DomainFields>> ListSharedDomains() override {
    return listDomainsWithPath(kSharedDomainsPath);
  }

 private:
  static constexpr const char* kSharedDomainsPath = "/v2/shared_domains";
  static errs::Result<std::string> privateDomainsPath(const std::string& orgGUID) {
    return net::url::SegmentPath("/v2/organizations/", orgGUID, "/private_domains");
  }

  errs::Result<std::vector<models::DomainFields>> listDomainsWithPath(const std::string& path) const {
    return clients::CollectResources<DomainResource>(*client_, path, &DomainResource::ToFields);
  }

  /// The first domain of the whole filtered listing.
  errs::Result<models::DomainFields> findDomain(const errs::Result<std::string>& path, const std::string& kind,
                                                const std::string& name) const {
    if (!path) return errs::Fail(path.error());
    auto domains = listDomainsWithPath(*path);
    if (!domains) return errs::Fail(domains.error());
    if (domains->empty()) return errs::Fail(errors::NewModelNotFoundError(kind, name));
    return std::move(domains->front());
  }

  std::shared_ptr<Client> client_;
};

class securityGroupRepository : public SecurityGroupRepository {
 public:
  explicit securityGroupRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  errs::Result<std::vector<models::SecurityGroup>> ListRunningSecurityGroupUnderSpace(
      const std::string& spaceGUID) override {
    return listSecurityGroupUnderSpace(net::url::SegmentPath("/v2/spaces/", spaceGUID, "/security_groups"), "running");
  }

  errs::Result<std::vector<models::SecurityGroup>> ListStagingSecurityGroupUnderSpace(
      const std::string& spaceGUID) override {
    return listSecurityGroupUnderSpace(net::url::SegmentPath("/v2/spaces/", spaceGUID, "/staging_security_groups"),
                                       "stagging");
  }

 private:
  errs::Result<std::vector<models::SecurityGroup>> listSecurityGroupUnderSpace(const errs::Result<std::string>& path,
                                                                              std::string_view lifecycle) const {
    if (!path) return errs::Fail(path.error());
    return clients::CollectResources<SecurityGroupResource>(
        *client_, *path, [&](const SecurityGroupResource& group) { return group.ToModel(lifecycle); });
  }

  std::shared_ptr<Client> client_;
};

struct migrateParameters {
  std::string Operation;
  std::string ResourceGroupID;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"operation", &migrateParameters::Operation},
                           jsonrec::Field{"resource_group_id", &migrateParameters::ResourceGroupID}};
  }
};

struct migrateBody {
  migrateParameters Parameters;
  std::vector<std::string> Tags;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"parameters", &migrateBody::Parameters},
                           jsonrec::Field{"tags", &migrateBody::Tags}};
  }
};

class serviceInstanceRepository : public ServiceInstanceRepository {
 public:
  explicit serviceInstanceRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  errs::Result<models::ServiceInstance> Get(const std::string& guid) override {
    auto path = net::url::SegmentPath("/v2/service_instances/", guid);
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::GetRequest(client_->url(*path));
    auto instance = clients::GetByGUID<ServiceInstanceResource>(*client_, request, i18n::T("Service instance"), guid);
    if (!instance) return errs::Fail(instance.error());
    return instance->ToModel();
  }

  errs::Result<std::vector<models::ServiceInstance>> List(const std::string& spaceGUID,
                                                          const ServiceInstanceSearchQuery& query) override {
    net::url::Values values;
    query.BuildQuery(values);
    auto path = serviceInstancesPath(spaceGUID);
    if (!path) return errs::Fail(path.error());
    return instances(*path + "?" + values.Encode());
  }

  errs::Result<std::vector<models::ServiceInstance>> ListServiceInstanceUnderSpace(
      const std::string& spaceGUID) override {
    auto path = serviceInstancesPath(spaceGUID);
    if (!path) return errs::Fail(path.error());
    return instances(*path);
  }

  errs::Result<> MigrateToResourceGroup(const ServiceInstanceMigrationRequest& request) override {
    migrateBody body{{"migrate", request.ResourceGroupID}, request.Tags};
    if (std::find(body.Tags.begin(), body.Tags.end(), "talvanecloud-alias") == body.Tags.end()) {
      body.Tags.emplace_back("talvanecloud-alias");
    }
    auto path = net::url::SegmentPath("/v2/service_instances/", request.ServiceInstanceGUID);
    if (!path) return errs::Fail(path.error());
    return Outcome(client_->Put(*path, rest::JSONBody(body)));
  }

 private:
  static errs::Result<std::string> serviceInstancesPath(const std::string& spaceGUID) {
    return net::url::SegmentPath("/v2/spaces/", spaceGUID, "/service_instances");
  }

  errs::Result<std::vector<models::ServiceInstance>> instances(const std::string& path) const {
    return clients::CollectResources<ServiceInstanceResource>(*client_, path, &ServiceInstanceResource::ToModel);
  }

  std::shared_ptr<Client> client_;
};

struct planEntity {
  std::string Name;
  std::string Description;
  bool Free = false;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &planEntity::Name}, jsonrec::Field{"description", &planEntity::Description},
                           jsonrec::Field{"free", &planEntity::Free}};
  }
};

struct planResource {
  api_resources::Metadata Metadata;
  planEntity Entity;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &planResource::Metadata},
                           jsonrec::Field{"entity", &planResource::Entity}};
  }
};

class servicePlanRepository : public ServicePlanRepository {
 public:
  explicit servicePlanRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  errs::Result<ServicePlan> Get(const std::string& guid) override {
    auto path = net::url::SegmentPath("/v2/service_plans/", guid);
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::GetRequest(client_->url(*path));
    auto plan = clients::GetByGUID<planResource>(*client_, request, i18n::T("Service plan"), guid);
    if (!plan) return errs::Fail(plan.error());
    return ServicePlan{plan->Metadata.GUID, plan->Entity.Name, plan->Entity.Description, plan->Entity.Free};
  }

 private:
  std::shared_ptr<Client> client_;
};

struct serviceEntity {
  std::string Label;
  std::string UniqueID;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"label", &serviceEntity::Label},
                           jsonrec::Field{"unique_id", &serviceEntity::UniqueID}};
  }
};

struct serviceResource {
  api_resources::Metadata Metadata;
  serviceEntity Entity;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &serviceResource::Metadata},
                           jsonrec::Field{"entity", &serviceResource::Entity}};
  }
};

class serviceRepository : public ServiceRepository {
 public:
  explicit serviceRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  errs::Result<Service> Get(const std::string& guid) override {
    auto path = net::url::SegmentPath("/v2/services/", guid);
    if (!path) return errs::Fail(path.error());
    serviceResource service;
    rest::JSONTarget<serviceResource> target(service);
    auto sent = client_->Get(*path, &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    return Service{service.Metadata.GUID, service.Entity.Label, service.Entity.UniqueID};
  }

 private:
  std::shared_ptr<Client> client_;
};

class appRepository : public AppRepository {
 public:
  explicit appRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  errs::Result<std::vector<models::App>> ListAppsUnderSpace(const std::string& spaceGUID) override {
    auto path = net::url::SegmentPath("/v2/spaces/", spaceGUID, "/apps");
    if (!path) return errs::Fail(path.error());
    return clients::CollectResources<AppResource>(*client_, *path, &AppResource::ToFields);
  }

 private:
  std::shared_ptr<Client> client_;
};

}  // namespace

void ServiceInstanceSearchQuery::BuildQuery(net::url::Values& values) const {
  if (!Name.empty()) values.Add("q", "name:" + Name);
  if (!Region.empty()) values.Add("region", Region);
}

errs::Error handleErrorResponse(int statusCode, std::string_view body) {
  if (auto err = clients::unmarshalCCError(statusCode, body)) return *err;
  return errors::NewServerError(statusCode, std::string(body));
}

std::shared_ptr<AppRepository> Client::Apps() { return std::make_shared<appRepository>(shared_from_this()); }
std::shared_ptr<DomainRepository> Client::Domains() { return std::make_shared<domainRepo>(shared_from_this()); }
std::shared_ptr<OrgRepository> Client::Orgs() { return std::make_shared<orgRepository>(shared_from_this()); }
std::shared_ptr<QuotaRepository> Client::Quotas() { return std::make_shared<quotaRepository>(shared_from_this()); }
std::shared_ptr<SecurityGroupRepository> Client::SecurityGroups() {
  return std::make_shared<securityGroupRepository>(shared_from_this());
}
std::shared_ptr<ServiceInstanceRepository> Client::ServiceInstances() {
  return std::make_shared<serviceInstanceRepository>(shared_from_this());
}
std::shared_ptr<ServicePlanRepository> Client::ServicePlans() {
  return std::make_shared<servicePlanRepository>(shared_from_this());
}
std::shared_ptr<ServiceRepository> Client::Services() {
  return std::make_shared<serviceRepository>(shared_from_this());
}
std::shared_ptr<SpaceRepository> Client::Spaces() { return std::make_shared<spaceRepository>(shared_from_this()); }
std::shared_ptr<UserRepository> Client::Users() { return std::make_shared<userRepository>(shared_from_this()); }

std::shared_ptr<Client> NewClient(clients::URLGetter baseURL, std::shared_ptr<core_config::ReadWriter> config,
                                  std::shared_ptr<rest::Client> restClient) {
  auto client = std::make_shared<Client>(std::move(restClient), config);
  client->BaseURL = std::move(baseURL);
  client->TokenProvider = clients::NewUAATokenProviderFromConfig(config->CFConfig());
  client->OnError = handleErrorResponse;
  return client;
}

}  // namespace cloudcontroller
