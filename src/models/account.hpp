// Accounts, their linked accounts, Cloud Foundry organisations and users.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "common/jsonrec/fields.hpp"

namespace models {

/// The account system that owns an account ("Orvid", "BSS", ...).
using AccountOrigin = std::string;

/// A link to another account.
struct AccountSummary {
  std::string Guid;
  AccountOrigin Origin;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &AccountSummary::Guid}, jsonrec::Field{"origin", &AccountSummary::Origin}};
  }
};

struct Account {
  std::string Guid;
  std::string Name;
  std::string State;
  std::string OwnerUserId;
  std::string CountryCode;
  AccountOrigin Origin;
  std::vector<AccountSummary> LinkedAccounts;

  /// The first linked account of that origin, or an empty summary.
  AccountSummary LinkedAccount(const AccountOrigin& origin) const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Guid", &Account::Guid},
                           jsonrec::Field{"Name", &Account::Name},
                           jsonrec::Field{"State", &Account::State},
                           jsonrec::Field{"OwnerUserId", &Account::OwnerUserId},
                           jsonrec::Field{"CountryCode", &Account::CountryCode},
                           jsonrec::Field{"Origin", &Account::Origin},
                           jsonrec::Field{"LinkedAccounts", &Account::LinkedAccounts}};
  }
};

/// A Cloud Foundry organisation of an account.
struct AccountOrganization {
  std::string GUID;
  std::string Region;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"guid", &AccountOrganization::GUID},
                           jsonrec::Field{"region", &AccountOrganization::Region}};
  }
};

struct V2Account {
  std::string Guid;
  std::string Name;
  std::string Type;
  std::string State;
  std::string OwnerUserId;
  std::string CountryCode;
  std::vector<AccountOrganization> Organizations;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Guid", &V2Account::Guid},
                           jsonrec::Field{"Name", &V2Account::Name},
                           jsonrec::Field{"Type", &V2Account::Type},
                           jsonrec::Field{"State", &V2Account::State},
                           jsonrec::Field{"OwnerUserId", &V2Account::OwnerUserId},
                           jsonrec::Field{"CountryCode", &V2Account::CountryCode},
                           jsonrec::Field{"Organizations", &V2Account::Organizations}};
  }
};

struct AccountUser {
  std::string UserId;
  std::string FirstName;
  std::string LastName;
  std::string State;
  std::string TalvaneUniqueId;
  std::string Email;
  std::string Phonenumber;
  std::string Id;
  std::string UaaGuid;
  std::string AccountId;
  std::string Role;
  std::string InvitedOn;
  std::string Photo;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"userId", &AccountUser::UserId},
                           jsonrec::Field{"firstname", &AccountUser::FirstName},
                           jsonrec::Field{"lastname", &AccountUser::LastName},
                           jsonrec::Field{"state", &AccountUser::State},
                           jsonrec::Field{"talvaneUniqueId", &AccountUser::TalvaneUniqueId},
                           jsonrec::Field{"email", &AccountUser::Email},
                           jsonrec::Field{"phonenumber", &AccountUser::Phonenumber},
                           jsonrec::Field{"id", &AccountUser::Id},
                           jsonrec::Field{"uaaGuid", &AccountUser::UaaGuid},
                           jsonrec::Field{"accountId", &AccountUser::AccountId},
                           jsonrec::Field{"role", &AccountUser::Role},
                           jsonrec::Field{"invitedOn", &AccountUser::InvitedOn},
                           jsonrec::Field{"photo", &AccountUser::Photo}};
  }
};

}  // namespace models
