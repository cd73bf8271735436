// Account-management and identity-service entities ("metadata" and "entity") and their conversion
// into the shared models.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "api/resources/cf_resources.hpp"
#include "common/jsonrec/fields.hpp"
#include "common/jsonrec/raw.hpp"
#include "models/account.hpp"
#include "models/iam.hpp"

namespace api_resources {

// Describes account, account-user, API-key and service-ID replies as plain records whose
// JSONFields tables tie a JSON key to a member pointer. Each resource pairs a metadata record with
// an entity record, and its ToModel, defined in resources.cpp, flattens the two into one shared
// model. The key strings are the contract with the service, so a C++ member can be renamed without
// changing the wire form, but a key can't. None of these tables uses kOmitEmpty. Code that encodes
// or decodes the records includes json.hpp.
struct V1AccountMetadata {
  // Kept as number text, which lets ToModel copy GUID.Text into the model's Guid without a
  // conversion that could round or overflow.
  jsonrec::Number GUID;  // a JSON number
  std::string URL;
  models::AccountOrigin Origin;
  std::vector<models::AccountSummary> LinkedAccounts;

  static constexpr auto JSONFields() {
    using M = V1AccountMetadata;
    return jsonrec::Fields{jsonrec::Field{"guid", &M::GUID}, jsonrec::Field{"url", &M::URL},
                           jsonrec::Field{"origin", &M::Origin}, jsonrec::Field{"linked_accounts", &M::LinkedAccounts}};
  }
};

// The account's ToModel takes only Vivuzader, as OwnerUserId; URL is decoded and goes no further.
struct AccountOwner {
  std::string Vivuzader;
  std::string URL;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"vivuzader", &AccountOwner::Vivuzader},
                           jsonrec::Field{"url", &AccountOwner::URL}};
  }
};

struct V1AccountEntity {
  std::string Name;
  std::string State;
  AccountOwner PrimaryOwner;
  std::string CountryCode;

  static constexpr auto JSONFields() {
    using E = V1AccountEntity;
    return jsonrec::Fields{jsonrec::Field{"name", &E::Name}, jsonrec::Field{"state", &E::State},
                           jsonrec::Field{"primary_owner", &E::PrimaryOwner},
                           jsonrec::Field{"country_code", &E::CountryCode}};
  }
};

// For metadata guid 42 and entity name "dev", ToModel gives Guid "42" and Name "dev". The
// metadata's URL is not carried over.
struct V1AccountResource {
  V1AccountMetadata Metadata;
  V1AccountEntity Entity;

  models::Account ToModel() const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &V1AccountResource::Metadata},
                           jsonrec::Field{"entity", &V1AccountResource::Entity}};
  }
};

// Only ID reaches the user model, as TalvaneUniqueId. The key "realmid" has no underscore, unlike
// "account_id" in the user entity, and must stay as spelled.
struct Identity {
  std::string ID;
  std::string RealmID;
  std::string Identifier;
  std::string Username;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &Identity::ID}, jsonrec::Field{"realmid", &Identity::RealmID},
                           jsonrec::Field{"identifier", &Identity::Identifier},
                           jsonrec::Field{"username", &Identity::Username}};
  }
};

struct V1AccountUserMetadata {
  std::string GUID;
  std::string URL;
  // The type is qualified because the member has the same name: a plain Identity would change its
  // meaning inside the struct, which compilers may reject.
  api_resources::Identity Identity;
  // V1AccountUserResource::ToModel searches this in list order, so order matters when several
  // linkages share an origin. A linkage may lack either key; the search uses find and copes with
  // both gaps.
  std::vector<std::map<std::string, std::string>> Linkages;  // each with "origin" and "id"

  static constexpr auto JSONFields() {
    using M = V1AccountUserMetadata;
    return jsonrec::Fields{jsonrec::Field{"guid", &M::GUID}, jsonrec::Field{"url", &M::URL},
                           jsonrec::Field{"identity", &M::Identity}, jsonrec::Field{"linkages", &M::Linkages}};
  }
};

struct V1AccountUserEntity {
  std::string AccountId;
  std::string FirstName;
  std::string LastName;
  std::string State;
  std::string Email;
  std::string Phonenumber;
  std::string Role;
  std::string Photo;

  static constexpr auto JSONFields() {
    using E = V1AccountUserEntity;
    return jsonrec::Fields{jsonrec::Field{"account_id", &E::AccountId}, jsonrec::Field{"first_name", &E::FirstName},
                           jsonrec::Field{"last_name", &E::LastName},   jsonrec::Field{"state", &E::State},
                           jsonrec::Field{"email", &E::Email},          jsonrec::Field{"phonenumber", &E::Phonenumber},
                           jsonrec::Field{"role", &E::Role},            jsonrec::Field{"photo", &E::Photo}};
  }
};

// The ids come from the metadata, except AccountId, which the entity holds with the personal data.
// Metadata.URL is not copied to the model.
struct V1AccountUserResource {
  V1AccountUserMetadata Metadata;
  V1AccountUserEntity Entity;

  /// UserId and Email are the entity's e-mail; UaaGuid is the id of the first "UAA" linkage.
  models::AccountUser ToModel() const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &V1AccountUserResource::Metadata},
                           jsonrec::Field{"entity", &V1AccountUserResource::Entity}};
  }
};

// CurrencyCode is decoded but ToModel does not copy it, so a caller that needs the currency has to
// read the entity. Organizations is bound to the key "organizations_region", not to one of its own
// name.
struct V2AccountEntity {
  std::string Name;
  std::string Type;
  std::string State;
  std::string OwnerUserId;
  std::string CountryCode;
  std::string CurrencyCode;
  std::vector<models::AccountOrganization> Organizations;

  static constexpr auto JSONFields() {
    using E = V2AccountEntity;
    return jsonrec::Fields{jsonrec::Field{"name", &E::Name},
                           jsonrec::Field{"type", &E::Type},
                           jsonrec::Field{"state", &E::State},
                           jsonrec::Field{"owner_userid", &E::OwnerUserId},
                           jsonrec::Field{"country_code", &E::CountryCode},
                           jsonrec::Field{"currency_code", &E::CurrencyCode},
                           jsonrec::Field{"organizations_region", &E::Organizations}};
  }
};

struct V2AccountResource {
  // The common Cloud Foundry record, of which ToModel uses only the GUID. The type is qualified
  // because the member takes the same name.
  api_resources::Metadata Metadata;
  V2AccountEntity Entity;

  models::V2Account ToModel() const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &V2AccountResource::Metadata},
                           jsonrec::Field{"entity", &V2AccountResource::Entity}};
  }
};

// The time keys are camel case here ("createdAt", "modifiedAt"), while the Cloud Foundry Metadata
// uses "created_at" and "updated_at", so one record can't stand in for the other.
struct APIKeyMetadata {
  std::string UUID;
  std::string Version;
  std::string Crn;
  std::string CreatedAt;
  std::string ModifiedAt;
  // Starts as false, so a record built without a decoded value counts as unlocked.
  bool Locked = false;

  static constexpr auto JSONFields() {
    using M = APIKeyMetadata;
    return jsonrec::Fields{jsonrec::Field{"uuid", &M::UUID},           jsonrec::Field{"version", &M::Version},
                           jsonrec::Field{"crn", &M::Crn},             jsonrec::Field{"createdAt", &M::CreatedAt},
                           jsonrec::Field{"modifiedAt", &M::ModifiedAt}, jsonrec::Field{"locked", &M::Locked}};
  }
};

// APIKey and APIKeySecret carry credential text, and ToModel copies both unmasked, so code that
// prints or stores the model handles them too.
struct APIKeyEntity {
  std::string Name;
  std::string Description;
  std::string BoundTo;
  std::string Format;
  std::string APIKey;
  std::string APIKeyId;
  std::string APIKeySecret;

  static constexpr auto JSONFields() {
    using E = APIKeyEntity;
    return jsonrec::Fields{jsonrec::Field{"name", &E::Name},         jsonrec::Field{"description", &E::Description},
                           jsonrec::Field{"boundTo", &E::BoundTo},   jsonrec::Field{"format", &E::Format},
                           jsonrec::Field{"apiKey", &E::APIKey},     jsonrec::Field{"apiKeyId", &E::APIKeyId},
                           jsonrec::Field{"apiKeySecret", &E::APIKeySecret}};
  }
};

struct APIKeyResource {
  APIKeyMetadata Metadata;
  APIKeyEntity Entity;

  models::APIKey ToModel() const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &APIKeyResource::Metadata},
                           jsonrec::Field{"entity", &APIKeyResource::Entity}};
  }
};

// Holds the members of APIKeyMetadata plus IAMID as a separate type, so a change to a shared key
// has to be made in both.
struct IAMMetadata {
  std::string UUID;
  std::string IAMID;
  std::string Version;
  std::string Crn;
  std::string CreatedAt;
  std::string ModifiedAt;
  bool Locked = false;

  static constexpr auto JSONFields() {
    using M = IAMMetadata;
    return jsonrec::Fields{jsonrec::Field{"uuid", &M::UUID},         jsonrec::Field{"iam_id", &M::IAMID},
                           jsonrec::Field{"version", &M::Version},   jsonrec::Field{"crn", &M::Crn},
                           jsonrec::Field{"createdAt", &M::CreatedAt}, jsonrec::Field{"modifiedAt", &M::ModifiedAt},
                           jsonrec::Field{"locked", &M::Locked}};
  }
};

struct ServiceIDEntity {
  std::string BoundTo;
  std::string Name;
  std::string Description;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"boundTo", &ServiceIDEntity::BoundTo},
                           jsonrec::Field{"name", &ServiceIDEntity::Name},
                           jsonrec::Field{"description", &ServiceIDEntity::Description}};
  }
};

// ToModel takes the ids, version, times and lock state from Metadata, and the name, description
// and BoundTo from Entity.
struct ServiceIDResource {
  IAMMetadata Metadata;
  ServiceIDEntity Entity;

  models::ServiceID ToModel() const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &ServiceIDResource::Metadata},
                           jsonrec::Field{"entity", &ServiceIDResource::Entity}};
  }
};

}  // namespace api_resources
