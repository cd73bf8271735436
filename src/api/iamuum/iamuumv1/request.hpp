// The access-group service's request bodies.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "api/iamuum/iamuumv1/models.hpp"
#include "common/jsonrec/fields.hpp"

namespace iamuumv1 {

/// Both keys are always written, so an empty description clears it.
struct AccessGroupUpdateRequest {
  std::string Name;
  std::string Description;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &AccessGroupUpdateRequest::Name},
                           jsonrec::Field{"description", &AccessGroupUpdateRequest::Description}};
  }
};

struct AddGroupMemberRequest {
  std::vector<AccessGroupMember> Members;

  static constexpr auto JSONFields() { return jsonrec::Fields{jsonrec::Field{"members", &AddGroupMemberRequest::Members}}; }
};

}  // namespace iamuumv1
