// The global catalog: services, plans, deployments and aliases, templates, runtimes and regions.
#include "api/resource_catalog.hpp"

#include <map>
#include <tuple>

#include "api/clients/paging.hpp"
#include "api/endpoints/endpoints.hpp"
#include "api/url.hpp"
#include "common/rest/json.hpp"
#include "common/text/strings.hpp"
#include "common/text/value.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "models/resource/json.hpp"
#include "net/url/url.hpp"

namespace api {
namespace {

using models::resource::OverviewI18n;
using models::resource::Region;
using models::resource::Service;
using models::resource::ServiceDeployment;
using models::resource::ServiceDeploymentAlias;
using models::resource::ServicePlan;

// The raw catalog entry that the region lookup reads.

struct serviceMetadata {
  bool IAMCompatible = false;
  bool Bindable = false;
  bool RCProvisionable = false;
  std::string State;
  // Pairs each JSON key with the member it fills. The key text is the wire name, so a member can
  // be renamed freely while its key has to stay as the catalog sends it.
  static constexpr auto JSONFields() {
    using M = serviceMetadata;
    return jsonrec::Fields{jsonrec::Field{"iam_compatible", &M::IAMCompatible}, jsonrec::Field{"bindable", &M::Bindable},
                           jsonrec::Field{"rc_provisionable", &M::RCProvisionable}, jsonrec::Field{"state", &M::State}};
  }
};

struct planMetadata {
  bool Active = false;
  bool Bindable = false;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"active", &planMetadata::Active},
                           jsonrec::Field{"bindable", &planMetadata::Bindable}};
  }
};

// Region() takes its location, target CRN and ZIDOID from here, so these three keys feed the
// region lists.
struct deploymentMetadata {
  std::string Location;
  std::string TargetCRN;
  std::string ZIDOID;
  static constexpr auto JSONFields() {
    using M = deploymentMetadata;
    return jsonrec::Fields{jsonrec::Field{"location", &M::Location}, jsonrec::Field{"target_crn", &M::TargetCRN},
                           jsonrec::Field{"zido_id", &M::ZIDOID}};
  }
};

// Nests one record per kind of entry, and each nested record brings its own JSONFields table.
// Region() reads the Deployment part alone.
struct metadata {
  std::string OriginalName;
  bool RCCompatible = false;
  serviceMetadata Service;
  planMetadata Plan;
  deploymentMetadata Deployment;
  models::resource::AliasMetadata Alias;
  static constexpr auto JSONFields() {
    using M = metadata;
    return jsonrec::Fields{jsonrec::Field{"original_name", &M::OriginalName},
                           jsonrec::Field{"rc_compatible", &M::RCCompatible}, jsonrec::Field{"service", &M::Service},
                           jsonrec::Field{"plan", &M::Plan},           jsonrec::Field{"deployment", &M::Deployment},
                           jsonrec::Field{"alias", &M::Alias}};
  }
};

/// Texts by language code.
using OverviewUI = std::map<std::string, OverviewI18n>;

/// The "en" texts; all empty when there are none.
OverviewI18n Default(const OverviewUI& ui) {
  // A missing "en" key gives an empty record instead of an error, so a region without English
  // texts is still listed, with an empty display name.
  auto it = ui.find("en");
  return it == ui.end() ? OverviewI18n{} : it->second;
}

// One node of the catalog tree, whatever its kind. search() and get() decode into it, and
// getRegions() then walks it to pick out the regions. Children holds further nodes of the same
// type, so one reply can carry a whole subtree.
struct entry {
  std::string ID;
  std::string Name;
  std::string Kind;
  models::resource::Provider Provider;
  bool Group = false;
  std::vector<std::string> Tags;
  bool Active = false;
  metadata Metadata;
  std::vector<entry> Children;
  std::string ParentID;
  // The type is written with its namespace because the member has the same name as the alias and
  // hides it inside the struct.
  api::OverviewUI OverviewUI;

  /// The entry itself, then each child's tree in order.
  void Walk(const std::function<void(const entry&)>& visit) const {
    // The parent is visited before its children, which gives getRegions() its order. The recursion
    // goes as deep as the tree, and an entry without children ends it.
    visit(*this);
    for (const entry& child : Children) child.Walk(visit);
  }

  /// The region this entry describes when its kind is "region".
  std::optional<models::resource::Region> Region() const {
    // The comparison is exact. An empty result lets a caller run this on every node of a tree and
    // keep just those that yield a region.
    if (Kind != "region") return std::nullopt;
    // The values are matched by position, so their order has to follow the order of the members in
    // models::resource::Region. Most of them are strings, and a swap would still compile.
    return models::resource::Region{ID,
                                    Name,
                                    Default(OverviewUI).DisplayName,
                                    Metadata.Deployment.Location,
                                    Metadata.Deployment.TargetCRN,
                                    Metadata.Deployment.ZIDOID};
  }

  static constexpr auto JSONFields() {
    using E = entry;
    return jsonrec::Fields{jsonrec::Field{"id", &E::ID},
                           jsonrec::Field{"name", &E::Name},
                           jsonrec::Field{"kind", &E::Kind},
                           jsonrec::Field{"provider", &E::Provider},
                           jsonrec::Field{"group", &E::Group},
                           jsonrec::Field{"tags", &E::Tags},
                           jsonrec::Field{"active", &E::Active},
                           jsonrec::Field{"metadata", &E::Metadata},
                           jsonrec::Field{"children", &E::Children},
                           jsonrec::Field{"parent_id", &E::ParentID},
                           jsonrec::Field{"overview_ui", &E::OverviewUI}};
  }
};

// Made by get() when the reply is a 404. It keeps the ID that was asked for, so that the message
// can name it.
class entryNotFoundError : public errs::ErrorBase {
 public:
  explicit entryNotFoundError(std::string idOrName) : IDOrName(std::move(idOrName)) {}
  std::string Error() const override { return "resource entry '" + IDOrName + "' not found"; }
  std::string IDOrName;
};

/// A catalog search: free-text keywords and "name:value" filters, sent together as "q".
struct q {
  std::vector<std::string> keywords;
  std::map<std::string, text::Value> filters;

  // Setting the same name twice keeps the last value. The returned reference allows chaining, and
  // on a temporary it is valid until the end of the full expression, which is long enough for the
  // search() call in getRegions().
  q& Filter(std::string name, text::Value value) {
    filters[std::move(name)] = std::move(value);
    return *this;
  }

  // Joins the keywords with single spaces, adds the filters, and trims spaces at both ends. For
  // query("") with the filter kind = geography, the one keyword is empty, the text becomes "
  // kind:geography", first is 1, and the result is "kind:geography".
  std::string BuildQueryString() const {
    std::string out;
    for (size_t i = 0; i < keywords.size(); ++i) {
      if (i > 0) out += ' ';
      out += keywords[i];
    }
    // Each filter brings its own leading space, even when no keyword comes before it; the trimming
    // below removes the surplus one. The map is sorted by name, so equal filters give equal text
    // in whatever order they were set.
    for (const auto& [name, value] : filters) out += " " + name + ":" + value.String();
    const size_t first = out.find_first_not_of(' ');
    // Text of nothing but spaces has no first character to keep. Leaving here also ensures that
    // find_last_not_of below finds a position.
    if (first == std::string::npos) return "";
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
  }

  // With no search text the "q" parameter is left out altogether instead of being sent empty.
  void apply(rest::Request& request) const {
    std::string text = BuildQueryString();
    if (!text.empty()) request.Query("q", std::move(text));
  }
};

// Takes any number of arguments that convert to std::string, and starts with no filters; these are
// added through Filter().
template <class... Keywords>
q query(Keywords&&... keywords) {
  return q{{std::string(std::forward<Keywords>(keywords))...}, {}};
}

/// The sort settings of a search.
struct options {
  std::string SortBy;
  bool Desending = false;
};

// Decides which entries GetServiceName() accepts. The comparison is exact, and an empty kind,
// which kindOf() gives for a missing one, is refused.
bool isServiceKind(const std::string& kind) {
  return kind == "runtime" || kind == "service" || kind == "iaas" || kind == "platform_service" || kind == "template";
}

/// Appends the entries of the tree named exactly `name`, a node before its children.
void visitServiceTree(const Service& node, const std::string& name, std::vector<Service>& matches) {
  // A match does not end the descent, so a node and its own child with the same name both count.
  // FindServiceByName() relies on this to report duplicates. The copy includes the node's
  // children.
  if (node.Name == name) matches.push_back(node);
  for (const Service& child : node.Children) visitServiceTree(child, name, matches);
}

/// The URL text of a built request (relative paths stay relative).
errs::Result<std::string> builtURL(rest::Request& request) {
  auto built = request.Build();
  if (!built) return errs::Fail(built.error());
  return std::move(built->URL);
}

/// The "name" text of an entry read as a free object; "" when it is not a text.
std::string nameOf(const std::map<std::string, jsonrec::Json>& object) {
  // The end test has to come before the type test, and the type test before the read, so a missing
  // key or a number under it gives "" and not a failed conversion.
  auto it = object.find("name");
  return it != object.end() && it->second.is_string() ? it->second.get<std::string>() : std::string();
}

/// The "kind" text of an entry read as a free object; "" when it is not a text.
std::string kindOf(const std::map<std::string, jsonrec::Json>& object) {
  auto it = object.find("kind");
  return it != object.end() && it->second.is_string() ? it->second.get<std::string>() : std::string();
}

class resourceCatalogRepository : public ResourceCatalogRepository {
 public:
  explicit resourceCatalogRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  // Services.

  errs::Result<> ListServices(const ServiceVisitor& visit) override {
    // The handler gets the base URL as it is at this moment, and the same handler serves all pages
    // of this listing.
    const clients::ResourceCatalogPaginatedResourcesHandler<Service> handler(baseURL());
    auto sent = client_->GetPaginated<Service>("/api/v1", handler, visit);
    if (sent.Error) return errs::Fail(*sent.Error);
    return {};
  }

  errs::Result<std::string> GetServiceID(const std::string& name) override {
    std::string id;
    // Returning false ends the paging at the first match, so later pages are not requested.
    // Without a match id stays empty, which is the caller's sign that there is none. Only the
    // listed entries themselves are compared, not their children.
    auto listed = ListServices([&](const Service& service) {
      if (service.Name != name) return true;
      id = service.ID;
      return false;
    });
    if (!listed) return errs::Fail(listed.error());
    return id;
  }

  errs::Result<Service> FindServiceByName(const std::string& name, bool includeAll) override {
    rest::Request request = rest::GetRequest("/api/v1");
    // The search narrows the results on the server; it does not decide the match. A result with a
    // merely similar name is dropped by the exact comparison in visitServiceTree().
    request.Query("q", name);
    if (includeAll) request.Query("include", "*");
    auto url = builtURL(request);
    if (!url) return errs::Fail(url.error());

    std::vector<Service> matches;
    const clients::ResourceCatalogPaginatedResourcesHandler<Service> handler(baseURL());
    // The visitor always asks for more, because a second match on a later page has to turn the
    // result into a duplicate error. With one match on page 1 and one on page 3, matches.size() is
    // 2 and the call fails.
    auto sent = client_->GetPaginated<Service>(*url, handler, [&](const Service& service) {
      visitServiceTree(service, name, matches);
      return true;
    });
    if (sent.Error) return errs::Fail(*sent.Error);
    if (matches.empty()) return errs::Fail(errors::NewModelNotFoundError(i18n::T("Service"), name));
    if (matches.size() > 1) return errs::Fail(errors::NewModelDuplicatedNameError(i18n::T("Service"), name));
    return std::move(matches.front());
  }

  errs::Result<Service> GetService(const std::string& id, bool includeAll) override {
    auto path = entryPath(id);
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::GetRequest(client_->url(*path));
    if (includeAll) request.Query("include", "*");
    Service service;
    rest::JSONTarget<Service> target(service);
    auto sent = client_->SendRequest(request, &target);
    // The status is tested before the general error, so that a missing entry is reported as
    // ModelNotFoundError and not as a plain request failure. The other reads that map a 404 keep
    // the same order.
    if (sent.Response.StatusCode == 404) return errs::Fail(errors::NewModelNotFoundError(i18n::T("Service"), id));
    if (sent.Error) return errs::Fail(*sent.Error);
    return service;
  }

  // Reads the entry as a free object, since the kind has to be known before the name means
  // anything. Errors of the read are passed on unchanged; the ModelNotFoundError made here comes
  // from the kind test.
  errs::Result<std::string> GetServiceName(const std::string& id) override {
    auto object = getObject(id);
    if (!object) return errs::Fail(object.error());
    if (!isServiceKind(kindOf(*object))) return errs::Fail(errors::NewModelNotFoundError("Service", id));
    return nameOf(*object);
  }

  // Plans.

  errs::Result<> ListServicePlans(const ServicePlanVisitor& visit, const Service& service) override {
    // Infrastructure services keep their plans under "/flavor". The choice depends on
    // service.Kind, so the caller has to pass a service with both its ID and its kind filled in.
    auto path = entryPath(service.ID, service.Kind == "iaas" ? "/flavor" : "/plan");
    if (!path) return errs::Fail(path.error());
    const clients::ResourceCatalogPaginatedResourcesHandler<ServicePlan> handler(baseURL());
    auto sent = client_->GetPaginated<ServicePlan>(*path, handler, visit);
    if (sent.Error) return errs::Fail(*sent.Error);
    return {};
  }

  errs::Result<std::string> GetServicePlanID(const Service& service, const std::string& name) override {
    // A plan that was not found comes back as an empty record and not as an error, so its empty ID
    // becomes the "" result.
    auto plan = firstPlanNamed(service, name);
    if (!plan) return errs::Fail(plan.error());
    return plan->ID;
  }

  errs::Result<ServicePlan> FindServicePlanByName(const std::string& name, const Service& service) override {
    auto plan = firstPlanNamed(service, name);
    if (!plan) return errs::Fail(plan.error());
    // firstPlanNamed() marks "no match" by an empty plan, and the ID is what tells it from a real
    // one. This is where that mark becomes an error.
    if (plan->ID.empty()) return errs::Fail(errors::NewModelNotFoundError(i18n::T("Service plan"), name));
    return std::move(*plan);
  }

  errs::Result<ServicePlan> GetServicePlan(const std::string& id) override {
    auto path = entryPath(id);
    if (!path) return errs::Fail(path.error());
    ServicePlan plan;
    rest::JSONTarget<ServicePlan> target(plan);
    auto sent = client_->Get(*path, &target);
    if (sent.Response.StatusCode == 404) {
      return errs::Fail(errors::NewModelNotFoundError(i18n::T("Service Plan"), id));
    }
    if (sent.Error) return errs::Fail(*sent.Error);
    return plan;
  }

  errs::Result<std::string> GetServicePlanName(const std::string& id) override {
    auto object = getObject(id);
    if (!object) return errs::Fail(object.error());
    const std::string kind = kindOf(*object);
    // Both kinds count as plans, in line with the two paths that ListServicePlans() can choose.
    if (kind != "flavor" && kind != "plan") return errs::Fail(errors::NewModelNotFoundError("Service plan", id));
    return nameOf(*object);
  }

  // Deployments and aliases.

  clients::Listing<ServiceDeployment> ListServiceDeployments(const std::string& serviceID) override {
    // The query is part of the suffix, so the path can go straight to listAll(). Just the ID is
    // treated as a path segment.
    auto path = entryPath(serviceID, "/deployment?include=*");
    if (!path) return {{}, path.error()};
    return listAll<ServiceDeployment>(*path);
  }

  clients::Listing<ServiceDeploymentAlias> ListServiceDeploymentAliases(const std::string& deploymentID) override {
    auto path = entryPath(deploymentID, "/alias?include=*");
    if (!path) return {{}, path.error()};
    return listAll<ServiceDeploymentAlias>(*path);
  }

  // Works in two steps: it finds the deployment by the resource part of its target CRN, then looks
  // through that deployment's aliases for the location. Both lists are read in full before they
  // are searched, and an error in either one ends the call, even if some items had arrived.
  errs::Result<std::optional<ServiceDeploymentAlias>> GetServiceDeploymentAlias(const std::string& serviceID,
                                                                                const std::string& deploymentKey,
                                                                                const std::string& location) override {
    auto deployments = ListServiceDeployments(serviceID);
    if (deployments.Error) return errs::Fail(*deployments.Error);
    // Points into deployments.Items, so that list must stay alive and unchanged until chosen->ID
    // has been read below.
    const ServiceDeployment* chosen = nullptr;
    for (const auto& deployment : deployments.Items) {
      if (deployment.Metadata.Deployment.TargetCrn.Resource == deploymentKey) {
        chosen = &deployment;
        break;
      }
    }
    if (chosen == nullptr) return errs::Fail(errors::NewModelNotFoundError("Service Deployment", deploymentKey));

    auto aliases = ListServiceDeploymentAliases(chosen->ID);
    if (aliases.Error) return errs::Fail(*aliases.Error);
    for (auto& alias : aliases.Items) {
      // The first alias at the location wins. It can be moved out because the listing is local and
      // is not used again.
      if (alias.Metadata.Deployment.Location == location) {
        return std::optional<ServiceDeploymentAlias>(std::move(alias));
      }
    }
    // An empty optional inside a successful result: the deployment exists but has no alias there.
    // Callers have to test the result first and the optional second.
    return std::optional<ServiceDeploymentAlias>();
  }

  // Templates and runtimes.

  clients::Listing<models::resource::Template> GetTemplates() override { return searchKind("kind:template"); }
  clients::Listing<models::resource::Template> GetRuntimes() override { return searchKind("kind:runtime"); }
  errs::Result<models::resource::Template> GetTemplate(const std::string& id) override {
    // The literal kind is compared with the entry, while the translated text serves the error
    // message alone. Keep the two apart, or the check would depend on the user's language.
    return getOfKind(id, "template", i18n::T("Template"));
  }
  errs::Result<models::resource::Template> GetRuntime(const std::string& id) override {
    return getOfKind(id, "runtime", i18n::T("Runtime"));
  }

  // Regions.

  errs::Result<std::vector<Region>> Regions() override { return getRegions(baseURL()); }
  errs::Result<std::vector<Region>> PublicRegions() override { return getRegions(PublicResourceCatalogURL()); }

  // Fetches the whole region list on every call, since nothing is cached here. Callers with
  // several names to look up do better to call Regions() once.
  errs::Result<Region> RegionByName(const std::string& name) override {
    auto regions = Regions();
    if (!regions) return errs::Fail(regions.error());
    return findRegionByName(*regions, name);
  }

  errs::Result<Region> PublicRegionByName(const std::string& name) override {
    auto regions = PublicRegions();
    if (!regions) return errs::Fail(regions.error());
    return findRegionByName(*regions, name);
  }

 private:
  // BaseURL is a callable that may be unset; calling an empty one would throw, so an empty string
  // is used in its place.
  std::string baseURL() const { return client_->BaseURL ? client_->BaseURL() : std::string(); }

  /// "/api/v1/", the entry ID as one path segment and `suffix`.
  static errs::Result<std::string> entryPath(const std::string& id, std::string_view suffix = {}) {
    return net::url::SegmentPath("/api/v1/", id, suffix);
  }

  /// The catalog client with its base URL fixed to `base`: same token, hooks and error decoder, and
  /// relative next-page paths resolved against `base`.
  clients::APIClient clientAt(const std::string& base) const {
    // Works on a copy, so the shared client keeps its own base URL. The lambda holds the string by
    // value and stays valid after the caller's `base` is gone.
    clients::APIClient client = *client_;
    client.BaseURL = [base] { return base; };
    return client;
  }

  /// Every item of every page from `path`; the items read before a failure come with it.
  template <class T>
  clients::Listing<T> listAll(const std::string& path) const {
    clients::Listing<T> listing;
    const clients::ResourceCatalogPaginatedResourcesHandler<T> handler(baseURL());
    auto sent = client_->GetPaginated<T>(path, handler, [&](const T& item) {
      listing.Items.push_back(item);
      return true;
    });
    // The error is stored next to the items instead of replacing them, so callers must check Error
    // before they take the list as complete.
    listing.Error = std::move(sent.Error);
    return listing;
  }

  /// The entry with that ID read as a JSON object of any keys.
  errs::Result<std::map<std::string, jsonrec::Json>> getObject(const std::string& id) const {
    auto path = entryPath(id);
    if (!path) return errs::Fail(path.error());
    std::map<std::string, jsonrec::Json> object;
    rest::JSONTarget<std::map<std::string, jsonrec::Json>> target(object);
    auto sent = client_->Get(*path, &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    return object;
  }

  /// The first plan of the service named exactly `name`, or an empty plan.
  errs::Result<ServicePlan> firstPlanNamed(const Service& service, const std::string& name) {
    // Stays a default record unless the visitor finds a match, and so serves as the "none" answer
    // without an error. The visitor stops the paging at the first plan of that name.
    ServicePlan found;
    auto listed = ListServicePlans(
        [&](const ServicePlan& plan) {
          if (plan.Name != name) return true;
          found = plan;
          return false;
        },
        service);
    if (!listed) return errs::Fail(listed.error());
    return found;
  }

  // Takes the filter as finished "q" text, such as "kind:runtime". A URL that cannot be built
  // gives a listing with no items and the error set.
  clients::Listing<models::resource::Template> searchKind(const std::string& kindFilter) const {
    rest::Request request = rest::GetRequest("/api/v1");
    request.Query("q", kindFilter).Query("include", "*");
    auto url = builtURL(request);
    if (!url) return {{}, url.error()};
    return listAll<models::resource::Template>(*url);
  }

  errs::Result<models::resource::Template> getOfKind(const std::string& id, const std::string& kind, const std::string& modelType) const {
    auto path = entryPath(id);
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::GetRequest(client_->url(*path));
    request.Query("include", "*");
    models::resource::Template read;
    rest::JSONTarget<models::resource::Template> target(read);
    auto sent = client_->SendRequest(request, &target);
    if (sent.Response.StatusCode == 404) return errs::Fail(errors::NewModelNotFoundError(modelType, id));
    if (sent.Error) return errs::Fail(*sent.Error);
    // The ID alone does not show what an entry is: asking for a template with the ID of a runtime
    // succeeds as a request. The kind test turns that into the same error as a 404.
    if (read.Kind != kind) return errs::Fail(errors::NewModelNotFoundError(modelType, id));
    return read;
  }

  // Collects all result pages from the catalog at `base`, which need not be the one the stored
  // client points to. Unlike listAll(), a failure on a later page discards the entries read so
  // far.
  errs::Result<std::vector<entry>> search(const std::string& base, const q& terms,
                                          const std::vector<options>& sorts = {}) const {
    rest::Request request = rest::GetRequest(GetFullURL(base, "/api/v1"));
    request.Query("include", "*");
    terms.apply(request);
    for (const options& sort : sorts) {
      if (!sort.SortBy.empty()) request.Query("sort-by", sort.SortBy);
      if (sort.Desending) request.Query("descending", "true");
    }
    auto url = builtURL(request);
    if (!url) return errs::Fail(url.error());

    std::vector<entry> entries;
    // The same base goes into the first URL, the client copy and the handler. If one of them
    // differed, the first page and the following pages could come from different catalogs.
    const clients::APIClient client = clientAt(base);
    const clients::ResourceCatalogPaginatedResourcesHandler<entry> handler(base);
    auto sent = client.GetPaginated<entry>(*url, handler, [&](const entry& e) {
      entries.push_back(e);
      return true;
    });
    if (sent.Error) return errs::Fail(*sent.Error);
    return entries;
  }

  // Reads one entry from the catalog at `base`. With withDepth set it also asks for the levels
  // below, which Walk() needs, as it sees just the children contained in the reply.
  errs::Result<entry> get(const std::string& base, const std::string& id, bool withDepth) const {
    auto path = entryPath(id);
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::GetRequest(GetFullURL(base, *path));
    request.Query("include", "*");
    if (withDepth) request.Query("depth", "*");
    entry read;
    rest::JSONTarget<entry> target(read);
    const clients::APIClient client = clientAt(base);
    auto sent = client.SendRequest(request, &target);
    if (sent.Response.StatusCode == 404) return errs::Fail(errs::Make<entryNotFoundError>(id));
    if (sent.Error) return errs::Fail(*sent.Error);
    return read;
  }

  // Searches the geographies first, then reads each one again with its full tree and gathers the
  // regions found in it. Three geographies mean one search and three further reads. Any failure
  // ends the whole call, so a caller never gets a partial list. Both errors are wrapped with the
  // step that failed and keep their cause.
  errs::Result<std::vector<Region>> getRegions(const std::string& base) const {
    auto geographies = search(base, query("").Filter("kind", "geography"));
    if (!geographies) {
      const errs::Error& cause = geographies.error();
      return errs::Fail(errs::Make<errs::WrappedError>("error getting locations: " + cause.Text(), cause));
    }
    std::vector<Region> regions;
    for (const entry& geography : *geographies) {
      auto tree = get(base, geography.ID, true);
      if (!tree) {
        const errs::Error& cause = tree.error();
        return errs::Fail(errs::Make<errs::WrappedError>(
            "error getting location '" + geography.ID + "': " + cause.Text(), cause));
      }
      // Nodes at every level are tried, the geography itself included, and those of another kind
      // yield nothing. A region that appears in two trees is added twice, as there is no check for
      // duplicates.
      tree->Walk([&](const entry& e) {
        if (auto region = e.Region()) regions.push_back(std::move(*region));
      });
    }
    return regions;
  }

  // Ignores case, so "US-South" finds "us-south". If several regions fit, the first in list order
  // is returned, as a copy.
  static errs::Result<Region> findRegionByName(const std::vector<Region>& regions, const std::string& name) {
    for (const Region& region : regions) {
      if (text::EqualFold(region.Name, name)) return region;
    }
    return errs::Fail(errors::NewModelNotFoundError(i18n::T("Region"), name));
  }

  // Shared with whoever passed it in. Methods that need another base URL go through clientAt() and
  // leave this one unchanged.
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<ResourceCatalogRepository> NewResourceCatalogRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<resourceCatalogRepository>(std::move(client));
}

// Built from the production endpoints, not from the stored client, so the public lookups do not
// follow its base URL. It has no trailing slash; the paths joined to it begin with one.
std::string PublicResourceCatalogURL() {
  return "https://resource-catalog." + std::string(endpoints::Production().ServiceDomain);
}

}  // namespace api
