// The access-group, member and policy repositories over the IAM endpoint.
#include "plugins/kerrow/api/iam/iam.hpp"

#include "api/clients/paging.hpp"
#include "api/iamuum/iamuumv1/response/response.hpp"
#include "common/rest/json.hpp"
#include "common/rest/request.hpp"
#include "crn/json.hpp"
#include "net/url/url.hpp"
#include "plugins/kerrow/api/api.hpp"
#include "plugins/kerrow/api/endpoints/endpoints.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"

namespace kerrow::iam {

using api::Client;

constexpr const char* kGroupsPath = "/v2/groups";

errs::Result<std::string> nextPath(const std::string& href) {
  iamuumv1::response::PaginationFields pagination;
  pagination.Next.Href = href;
  return pagination.NextPath();
}

namespace {

// The list key of a page of T.
template <class T>
constexpr std::string_view kListKey = "";
template <>
constexpr std::string_view kListKey<AccessGroup> = "groups";
template <>
constexpr std::string_view kListKey<Member> = "members";

// One page of an access-group listing: the paging keys at the top level and the list.
template <class T>
struct listPage {
  using Item = T;
  iamuumv1::response::PaginationFields Pagination;
  std::vector<T> Items;
  errs::Result<std::string> NextPath() const { return Pagination.NextPath(); }
  std::vector<T> TakeResources() { return std::move(Items); }
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"PaginationFields", &listPage::Pagination, jsonrec::kEmbedded},
                           Field{kListKey<T>, &listPage::Items}};
  }
};

template <class T>
errs::Result<std::vector<T>> walk(Client& client, std::string path) {
  std::vector<T> out;
  const clients::RecordPaginatedResourcesHandler<listPage<T>> handler;
  auto walked = client.GetHandledPages<T>(std::move(path), handler, [&out](const T& item) -> errs::Result<bool> {
    out.push_back(item);
    return true;
  });
  if (!walked) return errs::Fail(walked.error());
  return out;
}

std::string etagOf(const rest::DoResult& reply) {
  return reply.Response ? reply.Response->Header.Get("ETag") : std::string();
}

class accessGroupRepository : public AccessGroupRepository {
 public:
  explicit accessGroupRepository(std::shared_ptr<Client> c) : apiClient(std::move(c)) {}
  errs::Result<std::vector<AccessGroup>> List(const std::string& accountID) override {
    return walk<AccessGroup>(*apiClient, std::string(kGroupsPath) + "?account_id=" + net::url::QueryEscape(accountID));
  }
  errs::Result<AccessGroup> Create(const AccessGroup& group, const std::string& accountID) override {
    auto request = rest::PostRequest(apiClient->URL(kGroupsPath));
    request.Query("account_id", accountID);
    request.Body(jsonrec::ToJson(group));
    AccessGroup created;
    rest::JSONTarget<AccessGroup> target(created);
    auto reply = apiClient->Send(request, &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return created;
  }
  errs::Result<std::vector<AccessGroup>> FindByName(const std::string& name, const std::string& accountID) override {
    auto groups = List(accountID);
    if (!groups) return groups;
    std::vector<AccessGroup> out;
    for (auto& group : *groups) {
      if (group.Name == name) out.push_back(std::move(group));
    }
    return out;
  }
  errs::Result<> Delete(const std::string& groupID, bool force) override {
    auto segment = net::url::PathSegment(groupID);
    if (!segment) return errs::Fail(segment.error());
    auto reply = apiClient->Delete(std::string(kGroupsPath) + "/" + *segment + (force ? "?force=true" : ""));
    if (reply.Error) return errs::Fail(*reply.Error);
    return {};
  }
  errs::Result<std::pair<AccessGroup, std::string>> Get(const std::string& groupID) override {
    auto segment = net::url::PathSegment(groupID);
    if (!segment) return errs::Fail(segment.error());
    AccessGroup group;
    rest::JSONTarget<AccessGroup> target(group);
    auto reply = apiClient->Get(std::string(kGroupsPath) + "/" + *segment, &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return std::pair{group, etagOf(reply)};
  }

 private:
  std::shared_ptr<Client> apiClient;
};

class accessGroupMemberRepository : public AccessGroupMemberRepository {
 public:
  explicit accessGroupMemberRepository(std::shared_ptr<Client> c) : apiClient(std::move(c)) {}
  errs::Result<std::vector<Member>> List(const std::string& groupID) override {
    auto members = membersPath(groupID);
    if (!members) return errs::Fail(members.error());
    return walk<Member>(*apiClient, *members + "?verbose=true");
  }
  errs::Result<AddGroupMemberResponse> Add(const std::string& groupID, const AddGroupMemberRequest& request) override {
    auto members = membersPath(groupID);
    if (!members) return errs::Fail(members.error());
    AddGroupMemberResponse response;
    rest::JSONTarget<AddGroupMemberResponse> target(response);
    auto reply = apiClient->Put(*members, jsonrec::ToJson(request), &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return response;
  }
  errs::Result<> Remove(const std::string& groupID, const std::string& iamID) override {
    auto path = memberPath(groupID, iamID);
    if (!path) return errs::Fail(path.error());
    auto reply = apiClient->Delete(*path);
    if (reply.Error) return errs::Fail(*reply.Error);
    return {};
  }
  errs::Result<bool> IsMemberOf(const std::string& groupID, const std::string& iamID) override {
    auto path = memberPath(groupID, iamID);
    if (!path) return errs::Fail(path.error());
    auto request = rest::HeadRequest(apiClient->URL(*path));
    auto reply = apiClient->Send(request, nullptr);
    const int status = reply.Response ? reply.Response->StatusCode : 0;
    if (status == 204) return true;
    if (status == 404) return false;
    if (reply.Error) return errs::Fail(*reply.Error);
    return false;
  }

 private:
  static errs::Result<std::string> membersPath(const std::string& groupID) {
    auto segment = net::url::PathSegment(groupID);
    if (!segment) return errs::Fail(segment.error());
    return std::string(kGroupsPath) + "/" + *segment + "/members";
  }
  static errs::Result<std::string> memberPath(const std::string& groupID, const std::string& iamID) {
    auto members = membersPath(groupID);
    if (!members) return members;
    auto segment = net::url::PathSegment(iamID);
    if (!segment) return errs::Fail(segment.error());
    return *members + "/" + *segment;
  }
  std::shared_ptr<Client> apiClient;
};

void setQuery(const std::optional<AccountPolicySearchQuery>& query, rest::Request& request) {
  if (!query) return;
  const std::pair<const char*, const std::string*> parameters[] = {{"account_id", &query->AccountID},
                                                                   {"iam_id", &query->IAMID},
                                                                   {"access_group_id", &query->AccessGroupID},
                                                                   {"type", &query->Type},
                                                                   {"service_type", &query->ServiceType}};
  for (const auto& [name, value] : parameters) {
    if (!value->empty()) request.Query(name, *value);
  }
}

struct listAccountPolicyResponse {
  std::vector<AccountPolicy> Policies;
  static constexpr auto JSONFields() { return jsonrec::Fields{Field{"policies", &listAccountPolicyResponse::Policies}}; }
};

class accountPolicyRepository : public AccountPolicyRepository {
 public:
  explicit accountPolicyRepository(std::shared_ptr<Client> c) : apiClient(std::move(c)) {}
  errs::Result<std::vector<AccountPolicy>> List(const std::optional<AccountPolicySearchQuery>& query) override {
    auto request = rest::GetRequest(apiClient->URL("/v1/policies"));
    setQuery(query, request);
    listAccountPolicyResponse response;
    rest::JSONTarget<listAccountPolicyResponse> target(response);
    auto reply = apiClient->Send(request, &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    return std::move(response.Policies);
  }
  errs::Result<AccountPolicy> Get(const std::string& policyID,
                                  const std::optional<AccountPolicySearchQuery>& query) override {
    auto path = policyPath(policyID);
    if (!path) return errs::Fail(path.error());
    auto request = rest::GetRequest(apiClient->URL(*path));
    setQuery(query, request);
    return exchange(request);
  }
  errs::Result<AccountPolicy> Create(const AccountPolicy& policy) override {
    auto request = rest::PostRequest(apiClient->URL("/v1/policies"));
    request.Body(jsonrec::ToJson(policy));
    return exchange(request);
  }
  errs::Result<AccountPolicy> Update(const std::string& policyID, const AccountPolicy& policy,
                                     const std::string& etag) override {
    auto path = policyPath(policyID);
    if (!path) return errs::Fail(path.error());
    AccountPolicy body = policy;
    body.ID.clear();
    auto request = rest::PutRequest(apiClient->URL(*path));
    request.Body(jsonrec::ToJson(body));
    if (!etag.empty()) request.Set("If-Match", etag);
    return exchange(request);
  }
  errs::Result<> Delete(const std::string& policyID) override {
    auto path = policyPath(policyID);
    if (!path) return errs::Fail(path.error());
    auto reply = apiClient->Delete(*path);
    if (reply.Error) return errs::Fail(*reply.Error);
    return {};
  }

 private:
  static errs::Result<std::string> policyPath(const std::string& policyID) {
    auto segment = net::url::PathSegment(policyID);
    if (!segment) return errs::Fail(segment.error());
    return "/v1/policies/" + *segment;
  }
  errs::Result<AccountPolicy> exchange(rest::Request& request) {
    AccountPolicy policy;
    rest::JSONTarget<AccountPolicy> target(policy);
    auto reply = apiClient->Send(request, &target);
    if (reply.Error) return errs::Fail(*reply.Error);
    policy.Version = etagOf(reply);
    return policy;
  }
  std::shared_ptr<Client> apiClient;
};

std::shared_ptr<Client> iamClient(std::shared_ptr<plugin::PluginContext> context) {
  auto locator = endpoints::NewEndpointLocator(context);
  return api::NewClient(locator->IAMEndpoint(), std::move(context));
}

}  // namespace

std::shared_ptr<AccessGroupRepository> NewAccessGroupRepository(std::shared_ptr<plugin::PluginContext> context) {
  return std::make_shared<accessGroupRepository>(iamClient(std::move(context)));
}
std::shared_ptr<AccessGroupMemberRepository> NewAccessGroupMemberRepository(
    std::shared_ptr<plugin::PluginContext> context) {
  return std::make_shared<accessGroupMemberRepository>(iamClient(std::move(context)));
}
std::shared_ptr<AccountPolicyRepository> NewAccountPolicyRepository(std::shared_ptr<plugin::PluginContext> context) {
  return std::make_shared<accountPolicyRepository>(iamClient(std::move(context)));
}

}  // namespace kerrow::iam
