// The admin API repository.
#include "common/rest/json.hpp"
#include "common/rest/request.hpp"
#include "plugins/kerrow/errors/errors.hpp"
#include "net/url/url.hpp"
#include "plugins/kerrow/api/api.hpp"
#include "plugins/kerrow/api/endpoints/endpoints.hpp"

namespace kerrow::api {
namespace {

class cfAdminRepository : public CFAdminRepository {
 public:
  explicit cfAdminRepository(std::shared_ptr<Client> client) : apiClient(std::move(client)) {}

  errs::Result<std::vector<models::EnvInfo>> ListInstances() override {
    return apiClient->GetPaginatedList<models::EnvInfo>(apiClient->URL("/api/v1-beta/environments"));
  }

  errs::Result<models::KerrowInstanceStats> GetKerrowInstanceStats(const std::string& envID) override {
    auto segment = net::url::PathSegment(envID);
    if (!segment) return errs::Fail(segment.error());
    models::KerrowInstanceStats stats;
    rest::JSONTarget<models::KerrowInstanceStats> target(stats);
    auto reply = apiClient->Get("/api/v1-beta/environments/" + *segment + "/stats", &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return stats;
  }

  errs::Result<models::AppContext> GetEnvironmentContext(const std::string& envID) override {
    auto segment = net::url::PathSegment(envID);
    if (!segment) return errs::Fail(segment.error());
    models::AppContext appContext;
    rest::JSONTarget<models::AppContext> target(appContext);
    auto reply = apiClient->SendBuilt(
        [&] { return withRefreshToken(rest::GetRequest(apiClient->URL("/ui/v1/environments/" + *segment + "/app/context"))); },
        &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return appContext;
  }

  errs::Result<models::Cells> GetCells(const std::string& envID) override {
    auto segment = net::url::PathSegment(envID);
    if (!segment) return errs::Fail(segment.error());
    models::Cells cells;
    rest::JSONTarget<models::Cells> target(cells);
    auto reply = apiClient->SendBuilt(
        [&] {
          return withRefreshToken(rest::GetRequest(apiClient->URL("/api/v1-beta/environments/" + *segment + "/cells")));
        },
        &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return cells;
  }

  errs::Result<models::NodesStatus> GetNodesStatus(const std::string& envID) override {
    auto segment = net::url::PathSegment(envID);
    if (!segment) return errs::Fail(segment.error());
    models::NodesStatus status;
    rest::JSONTarget<models::NodesStatus> target(status);
    auto reply = apiClient->SendBuilt(
        [&] {
          auto request = withRefreshToken(
              rest::GetRequest(apiClient->URL("/api/v1-beta/environments/" + *segment + "/nodes/status")));
          request.Body(tokenBody());
          return request;
        },
        &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return status;
  }

  errs::Result<> AddCells(const std::string& envID, const std::string& resourceGroupID, int64_t count,
                          const std::string& location, const std::string& cellType) override {
    auto segment = net::url::PathSegment(envID);
    if (!segment) return errs::Fail(segment.error());
    plugincommon::JSONValueTarget discarded;
    auto reply = apiClient->SendBuilt(
        [&] {
          auto request = withRefreshToken(
              rest::PostRequest(apiClient->URL("/api/v1-beta/environments/" + *segment + "/cells")));
          request.Query("rgID", resourceGroupID);
          jsonrec::Json cell = jsonrec::Json::object();
          jsonrec::SetMember(cell, "cell_count", count);
          jsonrec::SetMember(cell, "location", location);
          jsonrec::SetMember(cell, "cell_type", cellType);
          jsonrec::Json body = tokenBody();
          jsonrec::Json cells = jsonrec::Json::array();
          cells.push_back(std::move(cell));
          jsonrec::SetMember(body, "cells", std::move(cells));
          request.Body(body);
          return request;
        },
        &discarded);
    return cellsResult(reply);
  }

  errs::Result<> DeleteCells(const std::string& envID, const std::string& resourceGroupID, int64_t count,
                             const std::string&, const std::string&) override {
    auto segment = net::url::PathSegment(envID);
    if (!segment) return errs::Fail(segment.error());
    plugincommon::JSONValueTarget discarded;
    auto reply = apiClient->SendBuilt(
        [&] {
          auto request = withRefreshToken(
              rest::DeleteRequest(apiClient->URL("/api/v1-beta/environments/" + *segment + "/cells")));
          request.Query("cell_count", std::to_string(count));
          request.Query("rgID", resourceGroupID);
          request.Body(tokenBody());
          return request;
        },
        &discarded);
    return cellsResult(reply);
  }

  errs::Result<models::Entry> GetServiceInformation() override {
    models::Entry entry;
    rest::JSONTarget<models::Entry> target(entry);
    auto reply = apiClient->Get("/ui/v1/provision/details", &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return entry;
  }

  errs::Result<std::vector<models::Location>> GetLocations(const std::string& region,
                                                           const std::string& language) override {
    auto entry = GetServiceInformation();
    if (!entry) return errs::Fail(entry.error());
    std::vector<models::Location> out;
    for (const auto& plan : entry->Children.value_or(std::vector<models::Entry>{})) {
      if (plan.Name != "standard") continue;
      for (const auto& deployment : plan.Children.value_or(std::vector<models::Entry>{})) {
        for (const auto& tag : deployment.Tags.value_or(std::vector<std::string>{})) {
          if (tag.find(region) == std::string::npos) continue;
          const std::string& id = deployment.Metadata.Deployment.Location;
          out.push_back(models::Location{.ID = id, .DisplayName = getDisplayNameForDC(language, *entry, id)});
        }
      }
    }
    return out;
  }

  errs::Result<std::vector<models::VLAN>> GetVlans(const std::string& datacenter, const models::AuthBody& auth) override {
    auto segment = net::url::PathSegment(datacenter);
    if (!segment) return errs::Fail(segment.error());
    models::VLANs vlans;
    rest::JSONTarget<models::VLANs> target(vlans);
    auto request = rest::GetRequest(apiClient->URL("/ui/v1/provision/datacenters/" + *segment + "/vlans"));
    request.Set("Authorization", auth.AccessToken);
    request.Set("X-Auth-Refresh-Token", auth.RefreshToken);
    auto reply = apiClient->Send(request, &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return std::move(vlans.Resources);
  }

  errs::Result<> Provision(const models::ProvisionBody& body) override {
    auto request = rest::PostRequest(apiClient->URL("/api/v1-beta/provision"));
    request.Query("rgID", body.ResourceGroupID);
    request.Body(jsonrec::ToJson(body));
    auto reply = apiClient->Send(request, nullptr);
    if (reply.Error) return errs::Fail(*reply.Error);
    return {};
  }

  errs::Result<PermissionsResponse> GetServicePermissions(const std::string& accountID,
                                                          const std::string& resourceGroupID,
                                                          const std::vector<ServicePermissions>& permissions) override {
    PermissionsResponse answer;
    rest::JSONTarget<PermissionsResponse> target(answer);
    auto request = rest::GetRequest(apiClient->URL("/ui/v1/provision/service_permissions"));
    request.Query("rgID", resourceGroupID);
    request.Query("services", permissionsQueryText(permissions));
    request.Set("X-BSS-Account", accountID);
    auto reply = apiClient->Send(request, &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return answer;
  }

  errs::Result<ServicesResponse> GetServices(const std::string& envID, const std::string&) override {
    ServicesResponse services;
    rest::JSONTarget<ServicesResponse> target(services);
    auto request = rest::GetRequest(apiClient->URL("/api/v1-beta/services"));
    request.Query("env_id", envID);
    auto reply = apiClient->Send(request, &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return services;
  }

  errs::Result<AliasCreateResponse> CreateServiceAlias(const std::string& envID, const std::string& accountID,
                                                       const std::string& name, const std::string& spaceGUID,
                                                       const std::string& publicServiceCRN) override {
    auto segment = net::url::PathSegment(envID);
    if (!segment) return errs::Fail(segment.error());
    AliasCreateResponse created;
    rest::JSONTarget<AliasCreateResponse> target(created);
    auto request = rest::PostRequest(apiClient->URL("/api/v1-beta/environments/" + *segment + "/alias"));
    request.Set("X-BSS-Account", accountID);
    jsonrec::Json body = jsonrec::Json::object();
    jsonrec::SetMember(body, "name", name);
    jsonrec::SetMember(body, "space_guid", spaceGUID);
    jsonrec::SetMember(body, "public_service_crn", publicServiceCRN);
    request.Body(body);
    auto reply = apiClient->Send(request, &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return created;
  }

 private:
  // The refresh token as the context holds it now (after a refresh, the new one).
  rest::Request withRefreshToken(rest::Request request) const {
    request.Set("X-Auth-Refresh-Token", context->IAMRefreshToken());
    return request;
  }
  jsonrec::Json tokenBody() const {
    jsonrec::Json body = jsonrec::Json::object();
    jsonrec::SetMember(body, "access_token", context->IAMToken());
    jsonrec::SetMember(body, "refresh_token", context->IAMRefreshToken());
    return body;
  }
  static errs::Result<> cellsResult(const rest::DoResult& reply) {
    const int status = reply.Response ? reply.Response->StatusCode : 0;
    if (reply.Error && !reply.Error->Is<rest::EmptyResponseBodyError>()) {
      if (status == 409) return errs::Fail(errors::ErrScalingInProgress());
      return errs::Fail(*reply.Error);
    }
    if (status == 202) return {};
    return errs::Fail(errors::ErrUpdateCells());
  }

 public:
  std::shared_ptr<plugin::PluginContext> context;

 private:
  std::shared_ptr<Client> apiClient;
};

std::string checkGeoForDC(const std::string& language, const models::Entry& node, const std::string& datacenter) {
  if (node.Kind == "dc" && node.ID == datacenter) {
    auto text = node.OverviewUI.find(language);
    return text == node.OverviewUI.end() ? std::string() : text->second.DisplayName;
  }
  for (const auto& child : node.Children.value_or(std::vector<models::Entry>{})) {
    auto name = checkGeoForDC(language, child, datacenter);
    if (!name.empty()) return name;
  }
  return {};
}

}  // namespace

std::string permissionsQueryText(const std::vector<ServicePermissions>& permissions) {
  if (permissions.empty()) return "[]";
  auto quoted = [](const std::string& text) { return jsonrec::Dump(jsonrec::Json(text)); };
  std::string out = "[";
  for (size_t i = 0; i < permissions.size(); ++i) {
    const auto& p = permissions[i];
    out += i == 0 ? "\n{" : ",\n{";
    out += "\n\"service_name\": " + quoted(p.Name) + ",\n\"rg_id\": " + quoted(p.ResourceGroup) +
           ",\n\"action\": " + quoted(p.Action) + ",\n\"iam_id\": " + quoted(p.IAMID) + "\n}";
  }
  return out + "\n]";
}

std::string getDisplayNameForDC(const std::string& language, const models::Entry& entry, const std::string& datacenter) {
  for (const auto& geo : entry.Geos.value_or(std::vector<models::Entry>{})) {
    auto name = checkGeoForDC(language, geo, datacenter);
    if (!name.empty()) return name;
  }
  return {};
}

std::shared_ptr<CFAdminRepository> NewCFAdminRepository(std::shared_ptr<plugin::PluginContext> context) {
  auto locator = endpoints::NewEndpointLocator(context);
  auto repository =
      std::make_shared<cfAdminRepository>(NewClient(locator->CFAdminEndpoint(), context, "CF_ADMIN_ENDPOINT"));
  repository->context = std::move(context);
  return repository;
}

}  // namespace kerrow::api
