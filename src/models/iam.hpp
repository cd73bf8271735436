// Identity-service records: API keys, the API key file, service IDs, roles and login prompts.
#pragma once

#include <string>
#include <tuple>

#include "common/jsonrec/fields.hpp"
#include "crn/crn.hpp"

namespace models {

struct APIKey {
  std::string UUID;
  std::string Version;
  std::string Crn;
  std::string CreatedAt;
  std::string ModifiedAt;
  std::string Name;
  std::string Description;
  std::string Format;
  std::string BoundTo;
  std::string APIKey;
  std::string APIKeyId;
  std::string APIKeySecret;
  bool Locked = false;

  static constexpr auto JSONFields() {
    using K = models::APIKey;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"uuid", &K::UUID, kOmitEmpty},
                           jsonrec::Field{"version", &K::Version, kOmitEmpty},
                           jsonrec::Field{"crn", &K::Crn, kOmitEmpty},
                           jsonrec::Field{"createdAt", &K::CreatedAt, kOmitEmpty},
                           jsonrec::Field{"modifiedAt", &K::ModifiedAt, kOmitEmpty},
                           jsonrec::Field{"name", &K::Name, kOmitEmpty},
                           jsonrec::Field{"description", &K::Description, kOmitEmpty},
                           jsonrec::Field{"format", &K::Format, kOmitEmpty},
                           jsonrec::Field{"boundTo", &K::BoundTo, kOmitEmpty},
                           jsonrec::Field{"apiKey", &K::APIKey, kOmitEmpty},
                           jsonrec::Field{"apiKeyId", &K::APIKeyId, kOmitEmpty},
                           jsonrec::Field{"apiKeySecret", &K::APIKeySecret, kOmitEmpty},
                           jsonrec::Field{"locked", &K::Locked, kOmitEmpty}};
  }
};

/// The API key file that the client writes and reads back.
struct APIKeyFile {
  std::string Name;
  std::string Description;
  std::string APIKey;
  std::string CreatedAt;
  bool Locked = false;
  std::string UUID;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"name", &APIKeyFile::Name},
                           jsonrec::Field{"description", &APIKeyFile::Description},
                           jsonrec::Field{"apikey", &APIKeyFile::APIKey},
                           jsonrec::Field{"createdAt", &APIKeyFile::CreatedAt},
                           jsonrec::Field{"locked", &APIKeyFile::Locked},
                           jsonrec::Field{"uuid", &APIKeyFile::UUID}};
  }
};

struct ServiceID {
  std::string UUID;
  std::string IAMID;
  std::string CRN;
  std::string Version;
  std::string BoundTo;
  std::string Name;
  std::string Description;
  std::string CreatedAt;
  std::string ModifiedAt;
  bool Locked = false;

  static constexpr auto JSONFields() {
    using S = ServiceID;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"uuid", &S::UUID, kOmitEmpty},
                           jsonrec::Field{"iam_id", &S::IAMID, kOmitEmpty},
                           jsonrec::Field{"crn", &S::CRN, kOmitEmpty},
                           jsonrec::Field{"version", &S::Version, kOmitEmpty},
                           jsonrec::Field{"boundTo", &S::BoundTo, kOmitEmpty},
                           jsonrec::Field{"name", &S::Name, kOmitEmpty},
                           jsonrec::Field{"description", &S::Description, kOmitEmpty},
                           jsonrec::Field{"createdAt", &S::CreatedAt, kOmitEmpty},
                           jsonrec::Field{"modifiedAt", &S::ModifiedAt, kOmitEmpty},
                           jsonrec::Field{"locked", &S::Locked, kOmitEmpty}};
  }
};

/// An identity-service role; the id is a CRN written as its text.
struct Role {
  crn::CRN ID;
  std::string Name;
  std::string Description;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &Role::ID}, jsonrec::Field{"displayName", &Role::Name},
                           jsonrec::Field{"description", &Role::Description}};
  }
};

/// "TEXT" or "PASSWORD".
using LoginPromptType = std::string;

/// One prompt of the UAA login.
struct LoginPrompt {
  LoginPromptType Type;
  std::string DisplayName;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Type", &LoginPrompt::Type},
                           jsonrec::Field{"DisplayName", &LoginPrompt::DisplayName}};
  }
};

}  // namespace models
