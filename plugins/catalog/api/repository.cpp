// The global catalog repository over the plug-in's client, and the endpoint choice.
#include <re2/re2.h>

#include "api/endpoints/endpoints.hpp"
#include "common/paging/held_items.hpp"
#include "common/platform/environment.hpp"
#include "common/platform/platform.hpp"
#include "common/rest/json.hpp"
#include "net/url/url.hpp"
#include "plugins/catalog/api/api.hpp"
#include "plugins/catalog/i18n/i18n.hpp"
#include "plugins/common/entries.hpp"

namespace catalog::api {
namespace {

constexpr std::string_view kAPIPath = "/api/v1";
constexpr std::string_view kEndpointEnv = "RESOURCE_CATALOG_ENDPOINT";

using Params = std::vector<std::pair<std::string, std::string>>;

std::string encode(const Params& params) {
  std::string out;
  for (const auto& [key, value] : params) {
    if (!out.empty()) out += '&';
    out += net::url::QueryEscape(key) + "=" + net::url::QueryEscape(value);
  }
  return out;
}

std::string withQuery(std::string path, const Params& params) {
  if (params.empty()) return path;
  return path + "?" + encode(params);
}

void addGlobal(Params& params, bool global) {
  if (global) params.emplace_back("account", "global");
}

errs::Error replyError(const rest::DoResult& reply) { return *reply.Error; }

class resourceCatalogRepository : public ResourceCatalogRepository {
 public:
  explicit resourceCatalogRepository(std::shared_ptr<Client> client) : apiClient(std::move(client)) {}

  errs::Result<> Create(const jsonrec::Json& body, const std::string&, bool global) override {
    Params params;
    addGlobal(params, global);
    auto reply = apiClient->Post(withQuery(std::string(kAPIPath), params), body, nullptr);
    if (reply.Error) return errs::Fail(replyError(reply));
    return {};
  }

  errs::Result<> Delete(const std::string& id, bool global) override {
    auto segment = pathSegment(id);
    if (!segment) return errs::Fail(segment.error());
    Params params;
    addGlobal(params, global);
    auto reply = apiClient->Delete(withQuery(std::string(kAPIPath) + "/" + *segment, params));
    if (reply.Error) return errs::Fail(replyError(reply));
    return {};
  }

  errs::Result<models::Entry> DrillDown(const std::string& id, int depth, bool global) override {
    auto segment = pathSegment(id);
    if (!segment) return errs::Fail(segment.error());
    Params params{{"include", "*"}, {"depth", depth < 0 ? std::string("*") : std::to_string(depth)}};
    addGlobal(params, global);
    models::Entry entry;
    rest::JSONTarget<models::Entry> target(entry);
    auto reply = apiClient->Get(withQuery(std::string(kAPIPath) + "/" + *segment, params), &target);
    if (reply.Error) return errs::Fail(replyError(reply));
    return entry;
  }

  errs::Result<models::Entry> Get(const std::string& id, bool global) override { return DrillDown(id, 0, global); }

  errs::Result<jsonrec::Json> GetAccountInfo(const std::string& id, bool global) override {
    auto segment = pathSegment(id);
    if (!segment) return errs::Fail(segment.error());
    Params params;
    addGlobal(params, global);
    plugincommon::JSONValueTarget target;
    auto reply = apiClient->Get(withQuery("/resolve/" + *segment + "/accounts", params), &target);
    if (reply.Error) return errs::Fail(replyError(reply));
    return std::move(target.Value);
  }

  errs::Result<std::vector<models::Entry>> GetLocations(bool global) override {
    SearchOption option{.Query = NewQuery().Filter("kind", "geography"), .SortBy = "displayname", .Desending = true};
    Params params{{"include", "*"}};
    option.makeRequest(params);
    addGlobal(params, global);
    return typedListing(withQuery(apiClient->URL(kAPIPath), params));
  }

  errs::Result<std::vector<jsonrec::Json>> GetRaw(const std::string& id, bool withChildren, bool global) override {
    auto segment = pathSegment(id);
    if (!segment) return errs::Fail(segment.error());
    Params params{{"include", "*"}};
    addGlobal(params, global);
    if (!withChildren) {
      plugincommon::JSONValueTarget target;
      auto reply = apiClient->Get(withQuery(std::string(kAPIPath) + "/" + *segment, params), &target);
      if (reply.Error) return errs::Fail(replyError(reply));
      std::vector<jsonrec::Json> out;
      out.push_back(std::move(target.Value));
      return out;
    }
    return objectListing(withQuery(apiClient->URL(std::string(kAPIPath) + "/" + *segment + "/*"), params));
  }

  errs::Result<models::Visibility> GetVisibility(const std::string& id, bool global) override {
    auto segment = pathSegment(id);
    if (!segment) return errs::Fail(segment.error());
    Params params;
    addGlobal(params, global);
    models::Visibility visibility;
    rest::JSONTarget<models::Visibility> target(visibility);
    auto reply = apiClient->Get(withQuery(std::string(kAPIPath) + "/" + *segment + "/visibility", params), &target);
    if (reply.Error) return errs::Fail(replyError(reply));
    return visibility;
  }

  errs::Result<AccountSearchResponse> ResolveEmailToID(const std::string& id, const std::string& email,
                                                       bool global) override {
    auto segment = pathSegment(id);
    if (!segment) return errs::Fail(segment.error());
    auto address = pathSegment(email);
    if (!address) return errs::Fail(address.error());
    Params params;
    addGlobal(params, global);
    AccountSearchResponse account;
    rest::JSONTarget<AccountSearchResponse> target(account);
    auto reply = apiClient->Get(withQuery("/resolve/" + *segment + "/email/" + *address, params), &target);
    if (reply.Error) return errs::Fail(replyError(reply));
    return account;
  }

  errs::Result<std::vector<models::Entry>> Search(const std::optional<SearchOption>& option, bool global,
                                                  bool keepHierarchy) override {
    auto entries = typedListing(searchURL(option, global));
    if (!entries) return errs::Fail(entries.error());
    if (keepHierarchy) return entries;
    return flattenSearchResult(std::move(*entries));
  }

  errs::Result<std::vector<jsonrec::Json>> SearchRaw(const std::optional<SearchOption>& option, bool global) override {
    return objectListing(searchURL(option, global));
  }

  errs::Result<> SearchItems(const std::optional<SearchOption>& option, bool global,
                             const std::function<errs::Result<bool>(std::string_view)>& item) override {
    return apiClient->GetPaginated(searchURL(option, global), item);
  }

  errs::Result<> SetVisibility(const std::string& id, const models::Visibility& body, bool global) override {
    auto segment = pathSegment(id);
    if (!segment) return errs::Fail(segment.error());
    Params params;
    addGlobal(params, global);
    auto reply = apiClient->Put(withQuery(std::string(kAPIPath) + "/" + *segment + "/visibility", params),
                                jsonrec::ToJson(body), nullptr);
    if (reply.Error) return errs::Fail(replyError(reply));
    return {};
  }

  errs::Result<> Update(const std::string& id, const jsonrec::Json& body, bool global) override {
    auto segment = pathSegment(id);
    if (!segment) return errs::Fail(segment.error());
    Params params;
    addGlobal(params, global);
    auto reply = apiClient->Put(withQuery(std::string(kAPIPath) + "/" + *segment, params), body, nullptr);
    if (reply.Error) return errs::Fail(replyError(reply));
    return {};
  }

 private:
  std::string searchURL(const std::optional<SearchOption>& option, bool global) const {
    Params params{{"include", "*"}};
    if (option) option->makeRequest(params);
    addGlobal(params, global);
    return withQuery(apiClient->URL(kAPIPath), params);
  }

  errs::Result<std::vector<models::Entry>> typedListing(const std::string& url) {
    return apiClient->GetPaginatedList<models::Entry>(url);
  }

  // The items that are objects, up to the first that is not.
  errs::Result<std::vector<jsonrec::Json>> objectListing(const std::string& url) {
    paging::HeldList<jsonrec::Json> out;
    auto walked = apiClient->GetPaginated(url, [&](std::string_view item) -> errs::Result<bool> {
      if (!item.starts_with('{')) return false;
      auto parsed = jsonrec::Parse(item);
      if (!parsed) return errs::Fail(parsed.error());
      if (auto kept = out.Add(std::move(*parsed)); !kept) return errs::Fail(kept.error());
      return true;
    });
    if (!walked) return errs::Fail(walked.error());
    return std::move(out).Take();
  }

  std::shared_ptr<Client> apiClient;
};

}  // namespace

ResourceCatalogRepository::~ResourceCatalogRepository() = default;

std::string UserAgent() { return "resource catalog CLI plugin v 0.1.0 /" + std::string(platform::OSName()); }

std::shared_ptr<Client> NewClient(std::string endpoint, std::shared_ptr<plugin::PluginContext> context,
                                  bool derived) {
  plugincommon::ClientOptions options{
      .UserAgent = UserAgent(),
      .EndpointOverrideEnv = std::string(kEndpointEnv),
      .T = [](std::string_view id, const text::Value& values) { return i18n::T(id, values); }};
  if (derived) options.NoEndpoint = plugincommon::UnderivedEndpoint(context, std::string(kEndpointEnv), options.T);
  return std::make_shared<Client>(std::move(endpoint), std::move(context), std::move(options));
}

std::shared_ptr<ResourceCatalogRepository> NewResourceCatalogRepository(std::shared_ptr<plugin::PluginContext> context) {
  std::string endpoint = resourceCatalogEndpoint(*context);
  return std::make_shared<resourceCatalogRepository>(NewClient(std::move(endpoint), std::move(context), true));
}

std::string endpointOfSubdomain(std::string_view apiEndpoint) {
  // An IP address has no first label to replace: its first number replaced would name no host.
  if (apiEndpoint.empty() || endpoints::HostIsIPAddress(std::string(apiEndpoint))) return "";
  static const RE2 pattern(R"((^https?://)?[^\.]+(\..+)+)");
  std::string out(apiEndpoint);
  RE2::GlobalReplace(&out, pattern, "\\1" TC_CATALOG_HOST_LABEL "\\2");
  return out;
}

std::string resourceCatalogEndpoint(const plugin::PluginContext& context) {
  if (auto env = platform::GetEnv(kEndpointEnv); env && !env->empty()) return *env;
  const std::string cloud = context.CloudName();
  if (cloud == "veltric") return TC_CATALOG_PRODUCTION_ENDPOINT;
  if (cloud == "staging") return TC_CATALOG_STAGING_ENDPOINT;
  return endpointOfSubdomain(context.APIEndpoint());
}

std::vector<models::Entry> flattenSearchResult(std::vector<models::Entry> entries) {
  return plugincommon::LeafEntries(std::move(entries));
}

errs::Result<std::string> pathSegment(std::string_view value) {
  auto segment = net::url::PathSegment(value);
  if (!segment) {
    return errs::Fail(i18n::T("Invalid entry ID or e-mail address '{{.Value}}'.", text::Map{{"Value", std::string(value)}}));
  }
  return segment;
}

}  // namespace catalog::api
