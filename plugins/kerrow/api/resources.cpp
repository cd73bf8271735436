// The global catalog, resource controller and resource group repositories.
#include <algorithm>
#include <cctype>
#include <sstream>

#include "common/rest/json.hpp"
#include "net/url/url.hpp"
#include "plugins/kerrow/api/api.hpp"
#include "plugins/kerrow/api/endpoints/endpoints.hpp"
#include "plugins/common/entries.hpp"

namespace kerrow::api {

ResourceCatalogQuery& ResourceCatalogQuery::Keyword(std::string word) {
  keywords.push_back(std::move(word));
  return *this;
}

ResourceCatalogQuery& ResourceCatalogQuery::Filter(std::string key, Value value) {
  filter[std::move(key)] = std::move(value);
  return *this;
}

std::string ResourceCatalogQuery::String() const {
  std::string out;
  for (const auto& word : keywords) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  for (const auto& [key, value] : filter) {
    out += ' ' + key + ':';
    std::visit(
        [&out](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, bool>) {
            out += v ? "true" : "false";
          } else if constexpr (std::is_same_v<V, int64_t>) {
            out += std::to_string(v);
          } else {
            out += v;
          }
        },
        value);
  }
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto first = std::find_if_not(out.begin(), out.end(), blank);
  auto last = std::find_if_not(out.rbegin(), out.rend(), blank).base();
  return first < last ? std::string(first, last) : std::string();
}

namespace {

void makeRequest(const ResourceCatalogSearchOption& option, rest::Request& request) {
  if (!option.SortBy.empty()) request.Query("sort-by", option.SortBy);
  if (option.Desending) request.Query("descending", "true");
  if (option.Query) request.Query("q", option.Query->String());
}

errs::Result<std::string> builtURL(rest::Request& request) {
  auto built = request.Build();
  if (!built) return errs::Fail(built.error());
  return built->URL;
}

class resourceCatalogRepository : public ResourceCatalogRepository {
 public:
  explicit resourceCatalogRepository(std::shared_ptr<Client> client) : apiClient(std::move(client)) {}

  errs::Result<std::vector<models::Entry>> Search(const std::optional<ResourceCatalogSearchOption>& option, bool global,
                                                  bool raw) override {
    auto entries = walk(searchURL("/api/v1", option, global));
    if (!entries || raw) return entries;
    return flattenSearchResult(*entries);
  }

  errs::Result<models::Entry> Get(const std::string& id, bool global) override { return DrillDown(id, 0, global); }

  errs::Result<models::Entry> DrillDown(const std::string& id, int64_t depth, bool global) override {
    auto segment = net::url::PathSegment(id);
    if (!segment) return errs::Fail(segment.error());
    auto request = rest::GetRequest(apiClient->URL("/api/v1/" + *segment));
    request.Query("include", "*");
    request.Query("depth", depth < 0 ? std::string("*") : std::to_string(depth));
    if (global) request.Query("account", "global");
    models::Entry entry;
    rest::JSONTarget<models::Entry> target(entry);
    auto reply = apiClient->Send(request, &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return entry;
  }

  errs::Result<std::vector<models::Entry>> Children(const std::optional<ResourceCatalogSearchOption>& option,
                                                    const std::string& id, bool global) override {
    auto segment = net::url::PathSegment(id);
    if (!segment) return errs::Fail(segment.error());
    auto entries = walk(searchURL("/api/v1/" + *segment + "/*", option, global));
    if (!entries) return entries;
    return flattenSearchResult(*entries);
  }

 private:
  errs::Result<std::string> searchURL(const std::string& path, const std::optional<ResourceCatalogSearchOption>& option,
                                      bool global) {
    auto request = rest::GetRequest(apiClient->URL(path));
    request.Query("include", "*");
    if (option) makeRequest(*option, request);
    if (global) request.Query("account", "global");
    return builtURL(request);
  }

  errs::Result<std::vector<models::Entry>> walk(const errs::Result<std::string>& url) {
    if (!url) return errs::Fail(url.error());
    return apiClient->GetPaginatedList<models::Entry>(*url);
  }

  std::shared_ptr<Client> apiClient;
};

class resourceControllerRepository : public ResourceControllerRepository {
 public:
  explicit resourceControllerRepository(std::shared_ptr<Client> client) : apiClient(std::move(client)) {}

  errs::Result<models::ResourceInstance> ServiceInstanceCreate(const std::string& name, const std::string& target,
                                                               const std::string& resourceGroupID,
                                                               const std::string& resourcePlanID,
                                                               const std::optional<jsonrec::Json>& parameters) override {
    jsonrec::Json body = jsonrec::Json::object();
    jsonrec::SetMember(body, "name", name);
    jsonrec::SetMember(body, "target", target);
    jsonrec::SetMember(body, "resource_group", resourceGroupID);
    jsonrec::SetMember(body, "resource_plan_id", resourcePlanID);
    jsonrec::SetMember(body, "parameters", parameters ? jsonrec::Copy(*parameters) : jsonrec::Json(nullptr));
    models::ResourceInstance instance;
    rest::JSONTarget<models::ResourceInstance> result(instance);
    auto reply = apiClient->Post("/v2/resource_instances", body, &result);
    if (reply.Error) return errs::Fail(*reply.Error);
    return instance;
  }

 private:
  std::shared_ptr<Client> apiClient;
};

class resourceGroupRepository : public ResourceGroupRepository {
 public:
  explicit resourceGroupRepository(std::shared_ptr<Client> client) : apiClient(std::move(client)) {}

  errs::Result<std::vector<models::ResourceGroup>> List(const std::optional<ResourceGroupQuery>& query) override {
    auto request = rest::GetRequest(apiClient->URL("/v1/resource_groups"));
    if (query) query->MakeRequest(request);
    auto url = builtURL(request);
    if (!url) return errs::Fail(url.error());
    return apiClient->GetPaginatedList<models::ResourceGroup>(*url);
  }

  errs::Result<std::vector<models::ResourceGroup>> FindByName(const std::optional<ResourceGroupQuery>& query,
                                                              const std::string& name) override {
    auto groups = List(query);
    if (!groups) return groups;
    std::vector<models::ResourceGroup> out;
    for (auto& group : *groups) {
      if (group.Name == name) out.push_back(std::move(group));
    }
    return out;
  }

  errs::Result<models::ResourceGroup> Get(const std::string& id) override {
    auto segment = net::url::PathSegment(id);
    if (!segment) return errs::Fail(segment.error());
    models::ResourceGroup group;
    rest::JSONTarget<models::ResourceGroup> target(group);
    auto reply = apiClient->Get("/v1/resource_groups/" + *segment, &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return group;
  }

 private:
  std::shared_ptr<Client> apiClient;
};

}  // namespace

std::vector<models::Entry> flattenSearchResult(const std::vector<models::Entry>& entries) {
  return plugincommon::LeafEntries(entries);
}

std::shared_ptr<ResourceCatalogRepository> NewResourceCatalogRepository(std::shared_ptr<plugin::PluginContext> context) {
  auto locator = endpoints::NewEndpointLocator(context);
  return std::make_shared<resourceCatalogRepository>(
      NewClient(locator->ResourceCatalogEndpoint(), std::move(context), "RESOURCE_CATALOG_ENDPOINT"));
}

std::shared_ptr<ResourceControllerRepository> NewResourceControllerRepository(
    std::shared_ptr<plugin::PluginContext> context) {
  auto locator = endpoints::NewEndpointLocator(context);
  return std::make_shared<resourceControllerRepository>(
      NewClient(locator->ResourceControllerEndpoint(), std::move(context), "RESOURCE_CONTROLLER_ENDPOINT"));
}

std::shared_ptr<ResourceGroupRepository> NewResourceGroupRepository(std::shared_ptr<plugin::PluginContext> context) {
  auto locator = endpoints::NewEndpointLocator(context);
  return std::make_shared<resourceGroupRepository>(
      NewClient(locator->ResourceManagerEndpoint(), std::move(context), "RESOURCE_MANAGER_ENDPOINT"));
}

}  // namespace kerrow::api
