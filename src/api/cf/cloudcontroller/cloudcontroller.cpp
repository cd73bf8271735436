// The cloud controller client and its repository views.
#include "api/cf/cloudcontroller/cloudcontroller.hpp"

#include "api/clients/lookups.hpp"
#include "api/resources/json.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace cloudcontroller {
namespace {

using api_resources::OrgResource;
using api_resources::QuotaResource;
using api_resources::SpaceQuotaResource;
using api_resources::SpaceResource;
using api_resources::UserResource;

using clients::FindFirst;
using clients::Outcome;
using clients::QueryPath;

/// "<collection>/<guid>/<word>" with the word of the role's row in `table`.
errs::Result<std::string> rolePath(std::string_view collection, const std::string& guid, std::string_view role,
                                   std::span<const api_resources::RoleWord> table) {
  auto word = api_resources::RolePathWord(role, table);
  if (!word) return errs::Fail(word.error());
  return std::string(collection) + "/" + guid + "/" + *word;
}

errs::Result<std::string> orgRolePath(const std::string& guid, std::string_view role) {
  return rolePath("/v2/organizations", guid, role, api_resources::kOrgRoleWords);
}

errs::Result<std::string> spaceRolePath(const std::string& guid, std::string_view role) {
  return rolePath("/v2/spaces", guid, role, api_resources::kSpaceRoleWords);
}

errs::Result<std::string> userSpacesByRolePath(const std::string& guid, std::string_view role) {
  return rolePath("/v2/users", guid, role, api_resources::kUserSpaceRoleWords);
}

errs::Result<std::vector<models::UserFields>> users(const Client& client, const errs::Result<std::string>& path) {
  if (!path) return errs::Fail(path.error());
  return clients::CollectResources<UserResource>(client, *path, &UserResource::ToFields);
}

errs::Result<> deleteRecursive(const Client& client, const std::string& path, bool recursive) {
  rest::Request request = rest::DeleteRequest(client.baseURL() + path);
  request.Query("recursive", recursive ? "true" : "false");
  return Outcome(client.SendRequest(request));
}

class orgRepository : public OrgRepository {
 public:
  explicit orgRepository(std::shared_ptr<Client> client) : client_(std::move(client)) {}

  errs::Result<> Delete(const std::string& guid, bool recursive) override {
    return deleteRecursive(*client_, "/v2/organizations/" + guid, recursive);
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
    rest::Request request = rest::DeleteRequest(client_->baseURL() + "/v2/organizations/" + orgGUID + "/users");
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
    return deleteRecursive(*client_, "/v2/spaces/" + guid, recursive);
  }

  errs::Result<models::SpaceFields> FindByNameInOrg(const std::string& orgGUID, const std::string& name) override {
    return FindFirst<SpaceResource>(*client_, QueryPath(spacesPath(orgGUID), {{"q", "name:" + name}}),
                                  &SpaceResource::ToFields, "Space", name);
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
    return clients::StreamResources<SpaceResource>(*client_, spacesPath(orgGUID), &SpaceResource::ToFields, step);
  }

  errs::Result<> RenameSpace(const std::string& guid, const std::string& newName) override {
    return Outcome(client_->Put("/v2/spaces/" + guid, rest::JSONBody(api_resources::NameBody{newName})));
  }

 private:
  static std::string spacesPath(const std::string& orgGUID) { return "/v2/organizations/" + orgGUID + "/spaces"; }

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
    rest::Request request = rest::GetRequest(client_->url("/v2/quota_definitions/" + guid));
    auto quota = clients::GetByGUID<QuotaResource>(*client_, request, "Quota", guid);
    if (!quota) return errs::Fail(quota.error());
    return quota->ToFields();
  }

  errs::Result<models::SpaceQuotaFields> GetSpaceQuota(const std::string& guid) override {
    rest::Request request = rest::GetRequest(client_->baseURL() + "/v2/space_quota_definitions/" + guid);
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

/// A repository view whose operations come later: a reference to the client and nothing else.
template <class Interface>
class view : public Interface {
 public:
  explicit view(std::shared_ptr<Client> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<Client> client_;
};

}  // namespace

errs::Error handleErrorResponse(int statusCode, std::string_view body) {
  if (auto err = clients::unmarshalCCError(statusCode, body)) return *err;
  return errors::NewServerError(statusCode, std::string(body));
}

std::shared_ptr<AppRepository> Client::Apps() { return std::make_shared<view<AppRepository>>(shared_from_this()); }
std::shared_ptr<DomainRepository> Client::Domains() {
  return std::make_shared<view<DomainRepository>>(shared_from_this());
}
std::shared_ptr<OrgRepository> Client::Orgs() { return std::make_shared<orgRepository>(shared_from_this()); }
std::shared_ptr<QuotaRepository> Client::Quotas() { return std::make_shared<quotaRepository>(shared_from_this()); }
std::shared_ptr<SecurityGroupRepository> Client::SecurityGroups() {
  return std::make_shared<view<SecurityGroupRepository>>(shared_from_this());
}
std::shared_ptr<ServiceInstanceRepository> Client::ServiceInstances() {
  return std::make_shared<view<ServiceInstanceRepository>>(shared_from_this());
}
std::shared_ptr<ServicePlanRepository> Client::ServicePlans() {
  return std::make_shared<view<ServicePlanRepository>>(shared_from_this());
}
std::shared_ptr<ServiceRepository> Client::Services() {
  return std::make_shared<view<ServiceRepository>>(shared_from_this());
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
