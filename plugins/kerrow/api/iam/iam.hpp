// The identity and access service: access groups, their members and the account's policies.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/kerrow/models/models.hpp"

namespace kerrow::iam {

using jsonrec::Field;
using jsonrec::kOmitEmpty;

struct AccessGroup {
  std::string ID;
  std::string Name;
  std::string Description;
  std::string AccountID;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"id", &AccessGroup::ID}, Field{"name", &AccessGroup::Name},
                           Field{"description", &AccessGroup::Description}, Field{"account_id", &AccessGroup::AccountID}};
  }
};

struct Member {
  std::string IamID;
  std::string Type;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"iam_id", &Member::IamID}, Field{"type", &Member::Type}};
  }
};

struct AddGroupMemberRequest {
  std::vector<Member> Members;
  static constexpr auto JSONFields() { return jsonrec::Fields{Field{"members", &AddGroupMemberRequest::Members}}; }
};

struct AddGroupMemberError {
  std::string Code;
  std::string Message;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"code", &AddGroupMemberError::Code}, Field{"message", &AddGroupMemberError::Message}};
  }
};

struct AddedGroupMember {
  std::string IamID;
  std::string Type;
  int64_t StatusCode = 0;
  std::string Trace;
  std::vector<AddGroupMemberError> Errors;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"iam_id", &AddedGroupMember::IamID}, Field{"type", &AddedGroupMember::Type},
                           Field{"status_code", &AddedGroupMember::StatusCode},
                           Field{"trace", &AddedGroupMember::Trace, kOmitEmpty},
                           Field{"errors", &AddedGroupMember::Errors, kOmitEmpty}};
  }
};

struct AddGroupMemberResponse {
  std::vector<AddedGroupMember> Members;
  static constexpr auto JSONFields() { return jsonrec::Fields{Field{"members", &AddGroupMemberResponse::Members}}; }
};

struct AccountPolicy {
  std::string ID;
  std::vector<models::Role> Roles;
  std::vector<models::PolicyAttributes> Resources;
  std::vector<models::PolicyAttributes> Subjects;
  std::string Type;
  std::string Version;  // the reply's ETag; never in JSON
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"id", &AccountPolicy::ID, kOmitEmpty}, Field{"roles", &AccountPolicy::Roles},
                           Field{"resources", &AccountPolicy::Resources}, Field{"subjects", &AccountPolicy::Subjects},
                           Field{"type", &AccountPolicy::Type, kOmitEmpty}};
  }
};

/// Policy search parameters; empty texts are left out.
struct AccountPolicySearchQuery {
  std::string AccountID;
  std::string IAMID;
  std::string AccessGroupID;
  std::string Type;
  std::string ServiceType;
};

class AccessGroupRepository {
 public:
  virtual ~AccessGroupRepository() = default;
  virtual errs::Result<std::vector<AccessGroup>> List(const std::string& accountID) = 0;
  virtual errs::Result<AccessGroup> Create(const AccessGroup& group, const std::string& accountID) = 0;
  /// Every group of the account whose name is the name exactly, in page order.
  virtual errs::Result<std::vector<AccessGroup>> FindByName(const std::string& name, const std::string& accountID) = 0;
  virtual errs::Result<> Delete(const std::string& groupID, bool force) = 0;
  /// The group and its ETag.
  virtual errs::Result<std::pair<AccessGroup, std::string>> Get(const std::string& groupID) = 0;
};

class AccessGroupMemberRepository {
 public:
  virtual ~AccessGroupMemberRepository() = default;
  virtual errs::Result<std::vector<Member>> List(const std::string& groupID) = 0;
  virtual errs::Result<AddGroupMemberResponse> Add(const std::string& groupID, const AddGroupMemberRequest& request) = 0;
  virtual errs::Result<> Remove(const std::string& groupID, const std::string& iamID) = 0;
  /// 204 is true, 404 false; another status false with the client's error, if any.
  virtual errs::Result<bool> IsMemberOf(const std::string& groupID, const std::string& iamID) = 0;
};

class AccountPolicyRepository {
 public:
  virtual ~AccountPolicyRepository() = default;
  virtual errs::Result<std::vector<AccountPolicy>> List(const std::optional<AccountPolicySearchQuery>& query) = 0;
  virtual errs::Result<AccountPolicy> Get(const std::string& policyID,
                                          const std::optional<AccountPolicySearchQuery>& query) = 0;
  virtual errs::Result<AccountPolicy> Create(const AccountPolicy& policy) = 0;
  /// The body leaves out "id"; If-Match = etag when not empty.
  virtual errs::Result<AccountPolicy> Update(const std::string& policyID, const AccountPolicy& policy,
                                             const std::string& etag) = 0;
  virtual errs::Result<> Delete(const std::string& policyID) = 0;
};

/// The path and query of a page link, so the next page goes to the client's own base URL; "" for none.
errs::Result<std::string> nextPath(const std::string& href);

std::shared_ptr<AccessGroupRepository> NewAccessGroupRepository(std::shared_ptr<plugin::PluginContext> context);
std::shared_ptr<AccessGroupMemberRepository> NewAccessGroupMemberRepository(
    std::shared_ptr<plugin::PluginContext> context);
std::shared_ptr<AccountPolicyRepository> NewAccountPolicyRepository(std::shared_ptr<plugin::PluginContext> context);

}  // namespace kerrow::iam
