// The access-group service's client and repositories.
#include "api/iamuum/iamuumv1/iamuumv1.hpp"

#include <utility>

#include "api/clients/service_clients.hpp"
#include "api/iamuum/iamuumv1/paging.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/rest/json.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace iamuumv1 {
namespace {

/// "/v1/groups/<group>": the group ID as one path segment.
errs::Result<std::string> groupPath(const std::string& groupID) { return net::url::SegmentPath("/v1/groups/", groupID); }

/// "/v1/groups/<group>/members".
errs::Result<std::string> membersPath(const std::string& groupID) {
  return net::url::SegmentPath("/v1/groups/", groupID, "/members");
}

/// The path of one member of one group, both IDs as path segments.
errs::Result<std::string> memberPath(const std::string& groupID, const std::string& memberID) {
  auto members = membersPath(groupID);
  // A group ID that cannot form a path ends here, with its own error, before the member ID is
  // looked at.
  if (!members) return members;
  // The members path has no trailing slash, so one is added: group "g1" and member "m1" give
  // "/v1/groups/g1/members/m1".
  return net::url::SegmentPath(*members + "/", memberID);
}

/// The base URL followed by the cleaned path; the path as it is when the client has no base URL.
std::string getFullURL(const clients::APIClient& client, const std::string& path) {
  if (!client.BaseURL) return path;
  return client.BaseURL() + net::url::CleanRequestPath(path);
}

// Reduces a send result to success or the client's error, dropping the response; callers that need
// the status or a header must read the result themselves.
errs::Result<> errorOf(const clients::SendResult& result) {
  if (result.Error) return errs::Fail(*result.Error);
  return {};
}

// Requests that need a query parameter, a body with PATCH or an extra header are built here with a
// full URL, while Get and the paged listing hand the client a bare path. Create and Update share
// send; FindByName and List share list.
class accessGroupRepository : public AccessGroupRepository {
 public:
  accessGroupRepository(std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

  errs::Result<AccessGroup> Create(const AccessGroup& group, const std::string& accountID) override {
    rest::Request request = rest::PostRequest(getFullURL(*client_, "/v1/groups"));
    request.Query("account", accountID);
    request.Body(rest::JSONBody(group));
    return send(request);
  }

  errs::Result<> Delete(const std::string& groupID, bool force) override {
    auto path = groupPath(groupID);
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::DeleteRequest(getFullURL(*client_, *path));
    // Without force the parameter is left out altogether instead of being sent as "false".
    if (force) request.Query("force", "true");
    return errorOf(client_->SendRequest(request));
  }

  errs::Result<std::optional<std::vector<AccessGroup>>> FindByName(const std::string& name,
                                                                   const std::string& accountID) override {
    // The service is asked for all groups of the account and the name is compared here, so a
    // lookup costs as many pages as a full listing. Several groups can match. The lambda may hold
    // name by reference because list has finished before this method returns.
    return list(accountID, [&name](const AccessGroup& group) { return group.Name == name; });
  }

  errs::Result<AccessGroupWithETag> Get(const std::string& groupID) override {
    auto path = groupPath(groupID);
    if (!path) return errs::Fail(path.error());
    AccessGroupWithETag out;
    // The body is decoded straight into out.Group; the tag is not part of that JSON and is taken
    // from the header once the request has succeeded.
    rest::JSONTarget<AccessGroup> target(out.Group);
    clients::SendResult result = client_->Get(*path, &target);
    if (result.Error) return errs::Fail(*result.Error);
    out.ETag = result.Response.Header.Get("Etag");
    return out;
  }

  errs::Result<std::optional<std::vector<AccessGroup>>> List(const std::string& accountID) override {
    return list(accountID, [](const AccessGroup&) { return true; });
  }

  errs::Result<AccessGroup> Update(const std::string& groupID, const AccessGroupUpdateRequest& update,
                                   const std::string& entityTag) override {
    auto path = groupPath(groupID);
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::NewRequest(getFullURL(*client_, *path));
    request.Method("PATCH");
    // The tag comes from an earlier Get. Create and Update return a plain group without one, so a
    // further update needs a new Get.
    request.Set("If-Match", entityTag);
    request.Body(rest::JSONBody(update));
    return send(request);
  }

 private:
  errs::Result<AccessGroup> send(rest::Request& request) const {
    AccessGroup group;
    rest::JSONTarget<AccessGroup> target(group);
    // The target writes into group while the request is sent, so group is complete only when this
    // check has passed.
    if (auto sent = errorOf(client_->SendRequest(request, &target)); !sent) return errs::Fail(sent.error());
    return group;
  }

  /// Every page of the account's groups, keeping those that `keep` accepts; nullopt when none is kept.
  template <class Keep>
  errs::Result<std::optional<std::vector<AccessGroup>>> list(const std::string& accountID, Keep keep) const {
    // Stays nullopt until the first group is kept, which lets callers tell "nothing found" from a
    // list.
    std::optional<std::vector<AccessGroup>> groups;
    const auto handler = NewPaginatedResourcesHandler(response::Groups{});
    clients::SendResult result = client_->GetPaginated<AccessGroup>(
        "/v1/groups?account=" + net::url::QueryEscape(accountID), *handler, [&](const AccessGroup& group) {
          if (keep(group)) {
            if (!groups) groups.emplace();
            groups->push_back(group);
          }
          // Kept and rejected groups give the same answer, so the filter has no influence on how
          // the paging goes on.
          return true;
        });
    // A failure on a later page discards the groups gathered from earlier ones; callers never get
    // a partial list.
    if (result.Error) return errs::Fail(*result.Error);
    return groups;
  }

  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<clients::APIClient> client_;
};

// Add, List and Remove pass bare paths to the client; the membership test and the removal from all
// groups build full URLs themselves. Each method builds its path first and returns that error
// without sending anything.
class accessGroupMemberRepository : public AccessGroupMemberRepository {
 public:
  accessGroupMemberRepository(std::shared_ptr<core_config::ReadWriter> config,
                              std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

  errs::Result<std::vector<response::AddedGroupMember>> Add(const std::string& groupID,
                                                            const AddGroupMemberRequest& request) override {
    auto path = membersPath(groupID);
    if (!path) return errs::Fail(path.error());
    response::AddGroupMemberResponse reply;
    rest::JSONTarget<response::AddGroupMemberResponse> target(reply);
    clients::SendResult result = client_->Put(*path, rest::JSONBody(request), &target);
    if (result.Error) return errs::Fail(*result.Error);
    return std::move(reply.Members);
  }

  errs::Result<bool> IsMemberOf(const std::string& groupID, const std::string& memberID) override {
    auto path = memberPath(groupID, memberID);
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::HeadRequest(getFullURL(*client_, *path));
    clients::SendResult result = client_->SendRequest(request);
    // The status is judged before the error, because a 404 may also be reported as an error by the
    // client and has to mean "not a member" here, not a failed call.
    if (result.Response.StatusCode == 204) return true;
    if (result.Response.StatusCode == 404) return false;
    if (result.Error) return errs::Fail(*result.Error);
    // Any other status without an error, such as 200, also counts as not a member.
    return false;
  }

  errs::Result<std::vector<AccessGroupMember>> List(const std::string& groupID) override {
    auto path = membersPath(groupID);
    if (!path) return errs::Fail(path.error());
    // A plain vector, unlike the group listings: a group without members gives an empty list, not
    // nullopt.
    std::vector<AccessGroupMember> members;
    const auto handler = NewPaginatedResourcesHandler(response::GroupMembers{});
    clients::SendResult result =
        client_->GetPaginated<AccessGroupMember>(*path, *handler, [&](const AccessGroupMember& member) {
          members.push_back(member);
          return true;
        });
    // As with groups, an error on any page drops the members already collected.
    if (result.Error) return errs::Fail(*result.Error);
    return members;
  }

  errs::Result<> Remove(const std::string& groupID, const std::string& memberID) override {
    auto path = memberPath(groupID, memberID);
    if (!path) return errs::Fail(path.error());
    return errorOf(client_->Delete(*path));
  }

  errs::Result<std::vector<response::RemovedGroup>> RemoveFromAllGroups(const std::string& accountID,
                                                                        const std::string& memberID) override {
    // The fixed word "_allgroups" takes the place of a group ID, so member "m1" gives
    // "/v1/groups/_allgroups/members/m1". The account therefore has to be named in the query
    // below.
    auto path = memberPath("_allgroups", memberID);
    if (!path) return errs::Fail(path.error());
    rest::Request request = rest::DeleteRequest(getFullURL(*client_, *path));
    request.Query("account", accountID);
    response::RemoveFromAllGroupsResponse reply;
    rest::JSONTarget<response::RemoveFromAllGroupsResponse> target(reply);
    clients::SendResult result = client_->SendRequest(request, &target);
    if (result.Error) return errs::Fail(*result.Error);
    // A successful request does not mean that every removal succeeded; callers have to look at the
    // outcome recorded for each group.
    return std::move(reply.Groups);
  }

 private:
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

// Only the messages are shown; trace, codes and status codes stay in the record. Entries "A" and
// "B" give the heading, "A" and "B" on three lines, each ending in a newline.
std::string APIError::Error() const {
  std::string text = i18n::T("The following errors have occurred:") + "\n";
  for (const auto& entry : Errors) text += entry.Message + "\n";
  return text;
}

errs::Error handleErrorResponse(int statusCode, std::string_view body) {
  APIError record;
  // Decoding alone is not enough: with an empty list the text would be a bare heading, so such a
  // body goes to the fallback, which keeps the status and the raw text.
  if (jsonrec::Unmarshal(body, record) && !record.Errors.empty()) return errs::Make<APIError>(std::move(record));
  return errors::NewServerError(statusCode, std::string(body));
}

std::shared_ptr<clients::APIClient> NewIAMUUMClient(std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<rest::Client> restClient) {
  // restClient is handed over, but config is shared by the client, the endpoint binding and the
  // token provider, so it must not be moved here.
  auto client = clients::NewAPIClient(std::move(restClient), config);
  clients::BindEndpoint(*client, config, &endpoints::EndpointLocator::IAMEndpoint);
  client->TokenProvider = clients::NewIAMTokenProviderFromConfig(config);
  // From here on, error replies to this client are decoded by this service's own rules, which is
  // how APIError reaches the repositories' callers.
  client->OnError = handleErrorResponse;
  return client;
}

std::shared_ptr<AccessGroupRepository> NewAccessGroupRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                                std::shared_ptr<clients::APIClient> client) {
  // The repository shares ownership of the client, so one client can serve both the group and the
  // member repository.
  return std::make_shared<accessGroupRepository>(std::move(config), std::move(client));
}

std::shared_ptr<AccessGroupMemberRepository> NewAccessGroupMemberRepository(
    std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<accessGroupMemberRepository>(std::move(config), std::move(client));
}

}  // namespace iamuumv1
