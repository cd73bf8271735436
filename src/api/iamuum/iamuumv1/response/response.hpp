// The access-group service's paged replies and the results of member operations.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "api/iamuum/iamuumv1/models.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"

namespace iamuumv1::response {

struct PaginationHref {
  std::string Href;

  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"href", &PaginationHref::Href}}; }
};

/// The paging keys that stand at the top level of every page.
struct PaginationFields {
  PaginationHref First;
  PaginationHref Last;
  PaginationHref Next;
  PaginationHref Previous;
  std::int64_t Offset = 0;
  std::int64_t Limit = 0;
  std::int64_t TotalCount = 0;

  /// The path and query (and fragment) of the next page's href, without scheme, host and user; ""
  /// on the last page. An href that does not parse as a URL is the error.
  errs::Result<std::string> NextPath() const;

  static constexpr auto JSONFields() {
    using P = PaginationFields;
    return jsonrec::Fields{jsonrec::Field{"first", &P::First},
                           jsonrec::Field{"last", &P::Last},
                           jsonrec::Field{"next", &P::Next},
                           jsonrec::Field{"previous", &P::Previous},
                           jsonrec::Field{"offset", &P::Offset},
                           jsonrec::Field{"limit", &P::Limit},
                           jsonrec::Field{"total_count", &P::TotalCount}};
  }
};

/// One page of a collection whose items are of type T.
template <class T>
class PaginatedResources {
 public:
  using Item = T;
  virtual ~PaginatedResources() = default;
  virtual errs::Result<std::string> NextPath() const = 0;
  /// Hands over the page's items (they are moved out, not copied: a page may hold millions).
  virtual std::vector<T> TakeResources() = 0;
};

/// A page of an account's groups.
struct Groups : PaginatedResources<AccessGroup> {
  PaginationFields Pagination;
  std::vector<AccessGroup> AccessGroups;  // "groups"

  errs::Result<std::string> NextPath() const override { return Pagination.NextPath(); }
  std::vector<AccessGroup> TakeResources() override { return std::move(AccessGroups); }

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"PaginationFields", &Groups::Pagination, jsonrec::kEmbedded},
                           jsonrec::Field{"groups", &Groups::AccessGroups}};
  }
};

/// A page of a group's members.
struct GroupMembers : PaginatedResources<AccessGroupMember> {
  PaginationFields Pagination;
  std::vector<AccessGroupMember> Members;

  errs::Result<std::string> NextPath() const override { return Pagination.NextPath(); }
  std::vector<AccessGroupMember> TakeResources() override { return std::move(Members); }

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"PaginationFields", &GroupMembers::Pagination, jsonrec::kEmbedded},
                           jsonrec::Field{"members", &GroupMembers::Members}};
  }
};

/// The service's outcome for one member of an add request.
struct AddedGroupMember {
  std::string ID;
  std::string Msg;
  std::string Type;
  bool OK = false;

  static constexpr auto JSONFields() {
    using A = AddedGroupMember;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"id", &A::ID}, jsonrec::Field{"msg", &A::Msg, kOmitEmpty},
                           jsonrec::Field{"type", &A::Type}, jsonrec::Field{"ok", &A::OK, kOmitEmpty}};
  }
};

struct AddGroupMemberResponse {
  std::vector<AddedGroupMember> Members;

  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"members", &AddGroupMemberResponse::Members}}; }
};

/// The service's outcome for one group of a remove-from-all-groups request.
struct RemovedGroup {
  std::string ID;
  bool Deleted = false;
  std::string Message;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &RemovedGroup::ID}, jsonrec::Field{"deleted", &RemovedGroup::Deleted},
                           jsonrec::Field{"msg", &RemovedGroup::Message}};
  }
};

struct RemoveFromAllGroupsResponse {
  std::vector<RemovedGroup> Groups;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"groups", &RemoveFromAllGroupsResponse::Groups}};
  }
};

}  // namespace iamuumv1::response
