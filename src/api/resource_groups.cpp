// Resource groups of the resource manager.
#include "api/resource_groups.hpp"

#include "api/clients/paging.hpp"
#include "common/rest/json.hpp"
#include "net/url/url.hpp"

namespace api {
namespace {

// Used as it stands for listing and creating. The calls on a single group add "/" and the ID.
constexpr const char* kResourceGroupsPath = "/v1/resource_groups";

class resourceGroupRepository : public ResourceGroupRepository {
 public:
  explicit resourceGroupRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

  // Follows all pages and returns the groups together. An error on any page discards those already
  // read, so a successful result is complete.
  errs::Result<std::vector<models::ResourceGroup>> List(const std::optional<ResourceGroupQuery>& query) override {
    rest::Request request = rest::GetRequest(kResourceGroupsPath);
    // Without a query the plain path is sent, with no filter added here.
    if (query) query->MakeRequest(request);
    auto built = request.Build();
    if (!built) return errs::Fail(built.error());

    std::vector<models::ResourceGroup> groups;
    const clients::GenericPaginatedResourcesHandler<models::ResourceGroup> handler;
    auto sent = client_->GetPaginated<models::ResourceGroup>(built->URL, handler, [&](const models::ResourceGroup& g) {
      groups.push_back(g);
      return true;
    });
    if (sent.Error) return errs::Fail(*sent.Error);
    return groups;
  }

  // Filters the result of List() on the client side by exact name. No match gives an empty vector
  // and no error, and several groups may be returned, so the caller has to check the count.
  errs::Result<std::vector<models::ResourceGroup>> FindByName(const std::optional<ResourceGroupQuery>& query,
                                                              const std::string& name) override {
    auto groups = List(query);
    if (!groups) return errs::Fail(groups.error());
    std::vector<models::ResourceGroup> matches;
    for (auto& group : *groups) {
      if (group.Name == name) matches.push_back(std::move(group));
    }
    return matches;
  }

  errs::Result<models::ResourceGroup> Get(const std::string& id) override {
    models::ResourceGroup group;
    // The target writes the decoded reply into `group`, which therefore has to be declared first
    // and outlive the request.
    rest::JSONTarget<models::ResourceGroup> target(group);
    // Treats the ID as one path segment. If that fails, the method returns before anything is
    // sent.
    auto path = net::url::SegmentPath(std::string(kResourceGroupsPath) + "/", id);
    if (!path) return errs::Fail(path.error());
    auto sent = client_->Get(*path, &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    return group;
  }

  // Takes the group by value so it can be moved into the body. The returned group is read from the
  // reply, not copied from the argument.
  errs::Result<models::ResourceGroup> Create(models::ResourceGroup group) override {
    models::ResourceGroup created;
    rest::JSONTarget<models::ResourceGroup> target(created);
    auto sent = client_->Post(kResourceGroupsPath, rest::JSONBody(std::move(group)), &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    return created;
  }

  errs::Result<models::ResourceGroup> Update(const std::string& id,
                                             const ResourceGroupUpdateRequest& changes) override {
    models::ResourceGroup updated;
    rest::JSONTarget<models::ResourceGroup> target(updated);
    auto path = net::url::SegmentPath(std::string(kResourceGroupsPath) + "/", id);
    if (!path) return errs::Fail(path.error());
    // Sends just the change request; the ID travels in the path. The result is the group as the
    // reply describes it.
    auto sent = client_->Patch(*path, rest::JSONBody(changes), &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    return updated;
  }

  errs::Result<> Delete(const std::string& id) override {
    auto path = net::url::SegmentPath(std::string(kResourceGroupsPath) + "/", id);
    if (!path) return errs::Fail(path.error());
    // No target is passed, so a reply body is not decoded and success carries no value.
    auto sent = client_->Delete(*path);
    if (sent.Error) return errs::Fail(*sent.Error);
    return {};
  }

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

std::shared_ptr<ResourceGroupRepository> NewResourceGroupRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<resourceGroupRepository>(std::move(client));
}

}  // namespace api
