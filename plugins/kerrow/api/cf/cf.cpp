// The cloud controller client, its paging and the organisation and space repositories.
#include "plugins/kerrow/api/cf/cf.hpp"

#include "api/clients/paging.hpp"
#include "common/rest/json.hpp"
#include "common/rest/request.hpp"
#include "net/url/url.hpp"
#include "plugins/kerrow/api/api.hpp"
#include "plugins/kerrow/api/endpoints/endpoints.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"

namespace kerrow::cf {

std::shared_ptr<Client> NewCFClient(std::string endpoint, std::shared_ptr<plugin::PluginContext> context) {
  plugincommon::ClientOptions options{
      .UserAgent = api::UserAgent(),
      .EndpointOverrideEnv = "CF_ENDPOINT",
      .T = [](std::string_view id, const text::Value& values) { return i18n::T(id, values); },
      .Token = [](const plugin::PluginContext& c) {
        auto cf = c.CF();
        return cf ? cf->UAAToken() : std::string();
      },
      .RefreshToken = [](plugin::PluginContext& c) -> errs::Result<std::string> {
        auto cf = c.CF();
        if (!cf || !cf->HasAPIEndpoint()) return errs::Fail("No Cloud Foundry API endpoint is targeted.");
        return cf->RefreshUAAToken();
      }};
  return std::make_shared<Client>(std::move(endpoint), std::move(context), std::move(options));
}

errs::Result<> GetCCPaginated(Client& client, std::string path,
                              const std::function<errs::Result<bool>(const jsonrec::Json&)>& item) {
  const clients::GenericPaginatedResourcesHandler<jsonrec::Json> handler;
  return client.GetHandledPages<jsonrec::Json>(std::move(path), handler, item);
}

std::string ListServiceQuery::ToQueryParam() const {
  std::string q = "q=";
  if (!Active.empty()) q += "active:" + Active;
  const std::pair<const char*, const std::string*> filters[] = {
      {"label:", &Label}, {"provider:", &Provider}, {"service_broker_guid:", &ServiceBrokerGUID}};
  for (const auto& [key, value] : filters) {
    if (value->empty()) continue;
    if (q.size() > 2) q += " AND ";
    q += key + *value;
  }
  return q.size() > 2 ? q : std::string();
}

namespace {

errs::Error unrecognizedRole(const std::string& role) {
  return errs::New(i18n::T("Unrecognized role: \"{{.Role}}\".", text::Map{{"Role", role}}));
}

errs::Result<std::string> rolePath(const char* collection, const std::string& guid, const std::string& word) {
  auto segment = net::url::PathSegment(guid);
  if (!segment) return errs::Fail(segment.error());
  return std::string(collection) + *segment + "/" + word;
}

}  // namespace

errs::Result<std::string> orgRolePath(const std::string& orgGUID, const models::OrgRole& role) {
  const char* word = role == "OrgUser"          ? "users"
                     : role == "OrgManager"     ? "managers"
                     : role == "BillingManager" ? "billing_managers"
                     : role == "OrgAuditor"     ? "auditors"
                                                : nullptr;
  if (word == nullptr) return errs::Fail(unrecognizedRole(role));
  return rolePath("/v2/organizations/", orgGUID, word);
}

errs::Result<std::string> spaceRolePath(const std::string& spaceGUID, const models::SpaceRole& role) {
  const char* word = role == "SpaceManager"     ? "managers"
                     : role == "SpaceDeveloper" ? "developers"
                     : role == "SpaceAuditor"   ? "auditors"
                                                : nullptr;
  if (word == nullptr) return errs::Fail(unrecognizedRole(role));
  return rolePath("/v2/spaces/", spaceGUID, word);
}

namespace {

std::string regionQuery(const std::string& region) { return "?region=" + net::url::QueryEscape(region); }

// PUT of the path (with a {"username": ...} body when a user name is given); the reply must be a resource.
template <class Resource>
errs::Result<> putRole(Client& client, const errs::Result<std::string>& path, const std::string& suffix,
                       const std::string* userName) {
  if (!path) return errs::Fail(path.error());
  Resource resource;
  rest::JSONTarget<Resource> target(resource);
  rest::DoResult reply;
  if (userName != nullptr) {
    jsonrec::Json body = jsonrec::Json::object();
    jsonrec::SetMember(body, "username", *userName);
    reply = client.Put(*path + suffix, body, &target);
  } else {
    auto request = rest::PutRequest(client.URL(*path + suffix));
    reply = client.Send(request, &target);
  }
  if (reply.Error) return errs::Fail(*reply.Error);
  return {};
}

errs::Result<std::vector<models::UserFields>> usersOf(Client& client, const errs::Result<std::string>& path) {
  if (!path) return errs::Fail(path.error());
  std::vector<models::UserFields> users;
  auto walked = GetCCPaginated(client, *path, [&](const jsonrec::Json& item) -> errs::Result<bool> {
    resources::UserResource user;
    if (auto decoded = jsonrec::FromJson(item, user); !decoded) return errs::Fail(decoded.error());
    users.push_back(user.ToFields());
    return true;
  });
  if (!walked) return errs::Fail(walked.error());
  return users;
}

class orgRepository : public OrgRepository {
 public:
  explicit orgRepository(std::shared_ptr<Client> c) : client(std::move(c)) {}
  errs::Result<> AddUserByUserName(const std::string& org, const std::string& user, const std::string& region) override {
    return byName(org, "OrgUser", user, region);
  }
  errs::Result<> AddAuditorByUserName(const std::string& org, const std::string& user, const std::string& region) override {
    return byName(org, "OrgAuditor", user, region);
  }
  errs::Result<> AddManagerByUserName(const std::string& org, const std::string& user, const std::string& region) override {
    return byName(org, "OrgManager", user, region);
  }
  errs::Result<> AddBillingManagerByUserName(const std::string& org, const std::string& user,
                                             const std::string& region) override {
    return byName(org, "BillingManager", user, region);
  }
  errs::Result<> AddAuditorByID(const std::string& org, const std::string& user, const std::string&) override {
    return byID(org, "OrgAuditor", user);
  }
  errs::Result<> AddManagerByID(const std::string& org, const std::string& user, const std::string&) override {
    return byID(org, "OrgManager", user);
  }
  errs::Result<> AddBillingManagerByID(const std::string& org, const std::string& user, const std::string&) override {
    return byID(org, "BillingManager", user);
  }
  errs::Result<std::vector<models::UserFields>> OrgUsers(const std::string& org) override {
    return usersOf(*client, orgRolePath(org, "OrgUser"));
  }
  errs::Result<std::vector<models::UserFields>> OrgAuditors(const std::string& org) override {
    return usersOf(*client, orgRolePath(org, "OrgAuditor"));
  }
  errs::Result<std::vector<models::UserFields>> OrgManagers(const std::string& org) {
    return usersOf(*client, orgRolePath(org, "OrgManager"));
  }
  errs::Result<std::vector<models::UserFields>> OrgBillingManagers(const std::string& org) {
    return usersOf(*client, orgRolePath(org, "BillingManager"));
  }

 private:
  errs::Result<> byName(const std::string& org, const char* role, const std::string& user, const std::string& region) {
    return putRole<resources::OrgResource>(*client, orgRolePath(org, role), regionQuery(region), &user);
  }
  errs::Result<> byID(const std::string& org, const char* role, const std::string& user) {
    auto segment = net::url::PathSegment(user);
    if (!segment) return errs::Fail(segment.error());
    return putRole<resources::OrgResource>(*client, orgRolePath(org, role), "/" + *segment, nullptr);
  }
  std::shared_ptr<Client> client;
};

class spaceRepository : public SpaceRepository {
 public:
  explicit spaceRepository(std::shared_ptr<Client> c) : client(std::move(c)) {}
  errs::Result<> AddAuditorByUserName(const std::string& space, const std::string& user, const std::string& region) override {
    return byName(space, "SpaceAuditor", user, region);
  }
  errs::Result<> AddDeveloperByUserName(const std::string& space, const std::string& user,
                                        const std::string& region) override {
    return byName(space, "SpaceDeveloper", user, region);
  }
  errs::Result<> AddManagerByUserName(const std::string& space, const std::string& user, const std::string& region) override {
    return byName(space, "SpaceManager", user, region);
  }
  errs::Result<> AddAuditorByID(const std::string& space, const std::string& user, const std::string& region) override {
    return byID(space, "SpaceAuditor", user, region);
  }
  errs::Result<> AddDeveloperByID(const std::string& space, const std::string& user, const std::string& region) override {
    return byID(space, "SpaceDeveloper", user, region);
  }
  errs::Result<> AddManagerByID(const std::string& space, const std::string& user, const std::string& region) override {
    return byID(space, "SpaceManager", user, region);
  }
  errs::Result<std::vector<models::UserFields>> ListSpaceManagers(const std::string& space) override {
    return usersOf(*client, spaceRolePath(space, "SpaceManager"));
  }
  errs::Result<std::vector<models::UserFields>> ListSpaceDevelopers(const std::string& space) override {
    return usersOf(*client, spaceRolePath(space, "SpaceDeveloper"));
  }
  errs::Result<std::vector<models::UserFields>> ListSpaceAuditors(const std::string& space) override {
    return usersOf(*client, spaceRolePath(space, "SpaceAuditor"));
  }

  errs::Result<std::vector<resources::ServiceResource>> ListServices(const ListServiceQuery& query,
                                                                     const std::string& spaceGUID) override {
    auto segment = net::url::PathSegment(spaceGUID);
    if (!segment) return errs::Fail(segment.error());
    std::string path = "/v2/spaces/" + *segment + "/services";
    if (const std::string q = query.ToQueryParam(); !q.empty()) path += "?q=" + net::url::QueryEscape(q.substr(2));
    std::vector<resources::ServiceResource> services;
    auto walked = GetCCPaginated(*client, path, [&](const jsonrec::Json& item) -> errs::Result<bool> {
      resources::ServiceResource service;
      if (auto decoded = jsonrec::FromJson(item, service); !decoded) return errs::Fail(decoded.error());
      // A service whose extra data does not decode is left out; the listing goes on.
      if (!jsonrec::Unmarshal(service.Entity.ExtraUnparsed, service.Entity.Extra)) return true;
      // A service whose plans cannot be listed ends the listing with the services before it.
      auto plans = getServicePlans(service.Metadata.GUID);
      if (!plans) return false;
      service.Entity.Plans = std::move(*plans);
      services.push_back(std::move(service));
      return true;
    });
    if (!walked) return errs::Fail(walked.error());
    return services;
  }

 private:
  errs::Result<std::vector<resources::PlanResource>> getServicePlans(const std::string& serviceGUID) {
    auto segment = net::url::PathSegment(serviceGUID);
    if (!segment) return errs::Fail(segment.error());
    std::vector<resources::PlanResource> plans;
    auto walked = GetCCPaginated(*client, "/v2/services/" + *segment + "/service_plans",
                                 [&](const jsonrec::Json& item) -> errs::Result<bool> {
                                   resources::PlanResource plan;
                                   if (auto decoded = jsonrec::FromJson(item, plan); !decoded) {
                                     return errs::Fail(decoded.error());
                                   }
                                   // A plan whose extra data does not decode is left out.
                                   if (!jsonrec::Unmarshal(plan.Entity.ExtraUnparsed, plan.Entity.Extra)) return true;
                                   plans.push_back(std::move(plan));
                                   return true;
                                 });
    if (!walked) return errs::Fail(walked.error());
    return plans;
  }
  errs::Result<> byName(const std::string& space, const char* role, const std::string& user, const std::string& region) {
    return putRole<resources::SpaceResource>(*client, spaceRolePath(space, role), regionQuery(region), &user);
  }
  errs::Result<> byID(const std::string& space, const char* role, const std::string& user, const std::string& region) {
    auto segment = net::url::PathSegment(user);
    if (!segment) return errs::Fail(segment.error());
    return putRole<resources::SpaceResource>(*client, spaceRolePath(space, role), "/" + *segment + regionQuery(region),
                                             nullptr);
  }
  std::shared_ptr<Client> client;
};

}  // namespace

std::shared_ptr<OrgRepository> NewOrgRepository(std::shared_ptr<plugin::PluginContext> context) {
  auto locator = endpoints::NewEndpointLocator(context);
  return std::make_shared<orgRepository>(NewCFClient(locator->CFEndpoint(), std::move(context)));
}

std::shared_ptr<SpaceRepository> NewSpaceRepository(std::shared_ptr<plugin::PluginContext> context) {
  auto locator = endpoints::NewEndpointLocator(context);
  return std::make_shared<spaceRepository>(NewCFClient(locator->CFEndpoint(), std::move(context)));
}

}  // namespace kerrow::cf
