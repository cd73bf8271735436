// The access-group service's group and member records.
#pragma once

#include <string>
#include <tuple>

#include "common/jsonrec/fields.hpp"

namespace iamuumv1 {

struct AccessGroup {
  std::string ID;
  std::string Name;
  std::string Description;

  static constexpr auto JSONFields() {
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"id", &AccessGroup::ID, kOmitEmpty},
                           jsonrec::Field{"name", &AccessGroup::Name, kOmitEmpty},
                           jsonrec::Field{"description", &AccessGroup::Description, kOmitEmpty}};
  }
};

/// A member of a group: its IAM ID and its kind as the service names it ("user", "service").
struct AccessGroupMember {
  std::string ID;
  std::string Type;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &AccessGroupMember::ID}, jsonrec::Field{"type", &AccessGroupMember::Type}};
  }
};

}  // namespace iamuumv1
