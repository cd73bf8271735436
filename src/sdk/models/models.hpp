// The SDK's records kept in the configuration documents.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "common/jsonrec/fields.hpp"

namespace sdk::models {

// Plain value records that describe their own JSON form. Each lists its keys in JSONFields,
// pairing a key with a pointer to the member that holds its value, and compares member by member.
// OrganizationFields nests a QuotaFields, so its JSON form and its equality include the quota's.
// models.cpp checks at build time that each type still meets the jsonrec::Record concept.
struct Account {
  std::string GUID;
  std::string Name;
  std::string Owner;

  // The key is a string of its own: renaming a member leaves the documents as they are, while
  // changing a key breaks the match with those already written. A new member needs an entry here
  // too, or it takes part in equality but not in the JSON.
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"GUID", &Account::GUID}, jsonrec::Field{"Name", &Account::Name},
                           jsonrec::Field{"Owner", &Account::Owner}};
  }
  bool operator==(const Account&) const = default;
};

struct ResourceGroup {
  std::string GUID;
  std::string Name;
  std::string State;
  // Without the initialiser a default-constructed record would hold an indeterminate flag.
  bool Default = false;
  std::string QuotaID;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"GUID", &ResourceGroup::GUID}, jsonrec::Field{"Name", &ResourceGroup::Name},
                           jsonrec::Field{"State", &ResourceGroup::State},
                           jsonrec::Field{"Default", &ResourceGroup::Default},
                           jsonrec::Field{"QuotaID", &ResourceGroup::QuotaID}};
  }
  bool operator==(const ResourceGroup&) const = default;
};

struct Region {
  std::string ZIDOID;
  std::string Name;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"ZIDOID", &Region::ZIDOID}, jsonrec::Field{"Name", &Region::Name}};
  }
  bool operator==(const Region&) const = default;
};

struct PluginRepo {
  std::string Name;
  std::string URL;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Name", &PluginRepo::Name}, jsonrec::Field{"URL", &PluginRepo::URL}};
  }
  bool operator==(const PluginRepo&) const = default;
};

/// An organisation's quota, under the Cloud Foundry tool's own JSON names.
struct QuotaFields {
  std::string GUID;
  std::string Name;
  // The unit appears only in the member's name: 512 here is stored as "memory_limit": 512, in
  // megabytes.
  int64_t MemoryLimitInMB = 0;
  int64_t InstanceMemoryLimitInMB = 0;
  int64_t RoutesLimit = 0;
  int64_t ServicesLimit = 0;
  bool NonBasicServicesAllowed = false;
  int64_t AppInstanceLimit = 0;

  static constexpr auto JSONFields() {
    // The one key marked kOmitEmpty; the other quota fields carry no such option, so zero limits
    // are not marked for omission.
    return jsonrec::Fields{jsonrec::Field{"guid", &QuotaFields::GUID, jsonrec::kOmitEmpty},
                           jsonrec::Field{"name", &QuotaFields::Name},
                           jsonrec::Field{"memory_limit", &QuotaFields::MemoryLimitInMB},
                           jsonrec::Field{"instance_memory_limit", &QuotaFields::InstanceMemoryLimitInMB},
                           jsonrec::Field{"total_routes", &QuotaFields::RoutesLimit},
                           jsonrec::Field{"total_services", &QuotaFields::ServicesLimit},
                           jsonrec::Field{"non_basic_services_allowed", &QuotaFields::NonBasicServicesAllowed},
                           jsonrec::Field{"app_instance_limit", &QuotaFields::AppInstanceLimit}};
  }
  bool operator==(const QuotaFields&) const = default;
};

struct OrganizationFields {
  std::string GUID;
  std::string Name;
  // Key styles mix in the nested document: the outer keys are spelled like the members, as in
  // "QuotaDefinition", while those inside are lower case, as in "total_routes".
  QuotaFields QuotaDefinition;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"GUID", &OrganizationFields::GUID},
                           jsonrec::Field{"Name", &OrganizationFields::Name},
                           jsonrec::Field{"QuotaDefinition", &OrganizationFields::QuotaDefinition}};
  }
  bool operator==(const OrganizationFields&) const = default;
};

struct SpaceFields {
  std::string GUID;
  std::string Name;
  bool AllowSSH = false;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"GUID", &SpaceFields::GUID}, jsonrec::Field{"Name", &SpaceFields::Name},
                           jsonrec::Field{"AllowSSH", &SpaceFields::AllowSSH}};
  }
  // Being defaulted, the comparison takes in new members by itself.
  bool operator==(const SpaceFields&) const = default;
};

}  // namespace sdk::models
