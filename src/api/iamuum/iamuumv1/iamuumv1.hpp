// The access-group service (v1): its API client, its error body and the group repositories.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/clients/api_client.hpp"
#include "api/iamuum/iamuumv1/models.hpp"
#include "api/iamuum/iamuumv1/request.hpp"
#include "api/iamuum/iamuumv1/response/response.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "configuration/core_config/repository.hpp"

namespace iamuumv1 {

struct APIErrorEntry {
  std::int64_t StatusCode = 0;
  std::string Code;
  std::string Message;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"StatusCode", &APIErrorEntry::StatusCode},
                           jsonrec::Field{"code", &APIErrorEntry::Code}, jsonrec::Field{"message", &APIErrorEntry::Message}};
  }
};

/// The service's error body; its text is a heading line and one line per message.
struct APIError : errs::ErrorBase {
  std::string Trace;
  std::vector<APIErrorEntry> Errors;

  std::string Error() const override;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"trace", &APIError::Trace}, jsonrec::Field{"errors", &APIError::Errors}};
  }
};

/// Base URL IAMEndpoint, the identity token, the service's error decoder.
std::shared_ptr<clients::APIClient> NewIAMUUMClient(std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<rest::Client> restClient);

/// An APIError with entries, else a ServerError with the raw body.
errs::Error handleErrorResponse(int statusCode, std::string_view body);

/// A group and the reply's "Etag" (empty when the reply had none).
struct AccessGroupWithETag {
  AccessGroup Group;
  std::string ETag;
};

/// The access groups of an account. The listings give nullopt, not an empty list, when nothing is
/// found, so that a caller writing them as JSON prints null.
class AccessGroupRepository {
 public:
  virtual ~AccessGroupRepository() = default;

  virtual errs::Result<AccessGroup> Create(const AccessGroup& group, const std::string& accountID) = 0;
  /// With `force` the service also removes the group's members.
  virtual errs::Result<> Delete(const std::string& groupID, bool force) = 0;
  /// Every group of the account named exactly `name`, in the service's order.
  virtual errs::Result<std::optional<std::vector<AccessGroup>>> FindByName(const std::string& name,
                                                                           const std::string& accountID) = 0;
  virtual errs::Result<AccessGroupWithETag> Get(const std::string& groupID) = 0;
  virtual errs::Result<std::optional<std::vector<AccessGroup>>> List(const std::string& accountID) = 0;
  /// `entityTag` is sent as "If-Match".
  virtual errs::Result<AccessGroup> Update(const std::string& groupID, const AccessGroupUpdateRequest& request,
                                           const std::string& entityTag) = 0;
};

/// The members of access groups. Group and member IDs go into the paths as they are.
class AccessGroupMemberRepository {
 public:
  virtual ~AccessGroupMemberRepository() = default;

  /// The service's outcome for each member; the repository does not judge it.
  virtual errs::Result<std::vector<response::AddedGroupMember>> Add(const std::string& groupID,
                                                                    const AddGroupMemberRequest& request) = 0;
  /// True for a 204 reply, false without error for a 404, false with the error (if any) otherwise.
  virtual errs::Result<bool> IsMemberOf(const std::string& groupID, const std::string& memberID) = 0;
  /// Every member, page after page; an empty list when the group has none.
  virtual errs::Result<std::vector<AccessGroupMember>> List(const std::string& groupID) = 0;
  virtual errs::Result<> Remove(const std::string& groupID, const std::string& memberID) = 0;
  /// Removes the member from every group of the account; the service's outcome per group.
  virtual errs::Result<std::vector<response::RemovedGroup>> RemoveFromAllGroups(const std::string& accountID,
                                                                                const std::string& memberID) = 0;
};

std::shared_ptr<AccessGroupRepository> NewAccessGroupRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                                std::shared_ptr<clients::APIClient> client);
std::shared_ptr<AccessGroupMemberRepository> NewAccessGroupMemberRepository(
    std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<clients::APIClient> client);

}  // namespace iamuumv1
