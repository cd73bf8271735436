// The plug-in's global catalog client and repository: search queries and options, the account look-up
// record, the repository interface and the endpoint choice.
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/fields.hpp"
#include "common/rest/request.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/catalog/models/models.hpp"
#include "plugins/common/client.hpp"

namespace catalog::api {

using plugincommon::APIError;
using plugincommon::Client;
using plugincommon::ResourceNotFoundError;

/// "resource catalog CLI plugin v 0.1.0 /" and the operating system's word.
std::string UserAgent();

/// The catalog client over the endpoint: the plug-in's user agent, RESOURCE_CATALOG_ENDPOINT in URL
/// building, the plug-in's texts. With `derived` (the endpoint is resourceCatalogEndpoint's), a request to
/// a path while the endpoint is "" fails unsent with the error naming the service and the variable.
std::shared_ptr<Client> NewClient(std::string endpoint, std::shared_ptr<plugin::PluginContext> context,
                                  bool derived = false);

/// A catalog search: free words in order and key:value conditions.
class Query {
 public:
  Query& Keyword(std::string word);
  Query& Filter(std::string key, std::string value);
  /// A switch's value as "true" or "false" (a text literal takes the overload above).
  template <class B>
    requires std::same_as<B, bool>
  Query& Filter(std::string key, B value) {
    return Filter(std::move(key), std::string(value ? "true" : "false"));
  }
  /// The words joined by a blank, then " key:value" per condition, trimmed.
  std::string String() const;

 private:
  std::vector<std::string> keywords_;
  std::map<std::string, std::string> filter_;
};

Query NewQuery();

struct SearchOption {
  std::optional<api::Query> Query{};
  std::string SortBy{};
  bool Desending = false;
  /// "sort-by" when SortBy is set, "descending" = "true" when Desending, "q" when there is a query.
  void makeRequest(std::vector<std::pair<std::string, std::string>>& params) const;
};

struct AccountSearchResponse {
  std::string Name;
  std::string Owner;
  std::string OwnerUserid;
  std::string GUID;
  bool CommitedPrice = false;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &AccountSearchResponse::Name},
                           jsonrec::Field{"owner", &AccountSearchResponse::Owner},
                           jsonrec::Field{"owner_userid", &AccountSearchResponse::OwnerUserid},
                           jsonrec::Field{"GUID", &AccountSearchResponse::GUID},
                           jsonrec::Field{"CommittedPrice", &AccountSearchResponse::CommitedPrice}};
  }
};

/// Every operation takes the global flag, which adds "account" = "global" to its requests.
class ResourceCatalogRepository {
 public:
  virtual ~ResourceCatalogRepository();
  virtual errs::Result<> Create(const jsonrec::Json& body, const std::string& parentID, bool global) = 0;
  virtual errs::Result<> Delete(const std::string& id, bool global) = 0;
  /// The entry with its children to `depth` levels; below 0 every level.
  virtual errs::Result<models::Entry> DrillDown(const std::string& id, int depth, bool global) = 0;
  virtual errs::Result<models::Entry> Get(const std::string& id, bool global) = 0;
  virtual errs::Result<jsonrec::Json> GetAccountInfo(const std::string& id, bool global) = 0;
  virtual errs::Result<std::vector<models::Entry>> GetLocations(bool global) = 0;
  /// Without children the entry as the one value of the list; with children its listed children.
  virtual errs::Result<std::vector<jsonrec::Json>> GetRaw(const std::string& id, bool withChildren, bool global) = 0;
  virtual errs::Result<models::Visibility> GetVisibility(const std::string& id, bool global) = 0;
  virtual errs::Result<AccountSearchResponse> ResolveEmailToID(const std::string& id, const std::string& email,
                                                               bool global) = 0;
  /// Every page; with keepHierarchy unset, every entry with children replaced by its leaves.
  virtual errs::Result<std::vector<models::Entry>> Search(const std::optional<SearchOption>& option, bool global,
                                                          bool keepHierarchy) = 0;
  virtual errs::Result<std::vector<jsonrec::Json>> SearchRaw(const std::optional<SearchOption>& option, bool global) = 0;
  /// The items of Search's pages handed undecoded (their JSON texts, which jsonrec::FromScanned decodes) to
  /// `item` one by one as the pages arrive, none of them kept; `item` answers whether the walk goes on, or the
  /// error that ends it.
  virtual errs::Result<> SearchItems(const std::optional<SearchOption>& option, bool global,
                                     const std::function<errs::Result<bool>(std::string_view)>& item) = 0;
  virtual errs::Result<> SetVisibility(const std::string& id, const models::Visibility& body, bool global) = 0;
  virtual errs::Result<> Update(const std::string& id, const jsonrec::Json& body, bool global) = 0;
};

std::shared_ptr<ResourceCatalogRepository> NewResourceCatalogRepository(std::shared_ptr<plugin::PluginContext> context);

/// RESOURCE_CATALOG_ENDPOINT when not empty; the fixed endpoint of "veltric" or "staging"; else the
/// API endpoint with its first host label replaced by the catalog's ("" for an IP address as its host,
/// which has no such label).
std::string resourceCatalogEndpoint(const plugin::PluginContext& context);
std::string endpointOfSubdomain(std::string_view apiEndpoint);

/// The entries with children replaced by their leaves, depth first, in order.
std::vector<models::Entry> flattenSearchResult(std::vector<models::Entry> entries);

/// The entry ID or e-mail address as one path segment (net::url::PathSegment); "", "." and ".." are
/// refused as "Invalid entry ID or e-mail address '..'.".
errs::Result<std::string> pathSegment(std::string_view value);

}  // namespace catalog::api
