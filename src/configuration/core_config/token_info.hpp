// The claims read out of stored identity-service and UAA access tokens. Nothing is verified.
#pragma once

#include <chrono>
#include <string>
#include <tuple>

#include "common/jsonrec/fields.hpp"

namespace core_config {

/// A point in time whose JSON form is a whole number of seconds since 1970-01-01 00:00:00 UTC.
/// The zero value is the zero point in time (0001-01-01 00:00:00 UTC), as a token that gave nothing.
class jsonTime : public std::chrono::sys_seconds {
 public:
  static constexpr std::chrono::sys_seconds kZero{std::chrono::sys_days{std::chrono::year{1} / 1 / 1}};

  constexpr jsonTime() : std::chrono::sys_seconds(kZero) {}
  constexpr jsonTime(std::chrono::sys_seconds t) : std::chrono::sys_seconds(t) {}  // NOLINT: converts like a time point
  /// Fractions of a second are dropped.
  template <class Duration>
  static jsonTime From(std::chrono::sys_time<Duration> t) {
    return jsonTime(std::chrono::floor<std::chrono::seconds>(t));
  }

  bool IsZero() const { return *this == kZero; }
  /// Seconds since 1970-01-01 00:00:00 UTC.
  int64_t Unix() const { return time_since_epoch().count(); }
};

/// The account claim, and the account pair sent when accounts are linked.
struct AccountsInfo {
  std::string AccountID;
  std::string OrvidAccountID;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"bss", &AccountsInfo::AccountID},
                           jsonrec::Field{"orvid", &AccountsInfo::OrvidAccountID}};
  }
  bool operator==(const AccountsInfo&) const = default;
};

/// The claims of an identity-service access token.
struct IAMTokenInfo {
  std::string IAMID;
  std::string ID;
  std::string RealmID;
  std::string Identifier;
  std::string Firstname;
  std::string Lastname;
  std::string Fullname;
  std::string UserEmail;
  AccountsInfo Accounts;
  std::string Subject;
  std::string SubjectType;
  jsonTime Expiray;
  std::string Issuer;
  std::string GrantType;
  std::string Scope;

  static constexpr auto JSONFields() {
    using jsonrec::Field;
    using T = IAMTokenInfo;
    return jsonrec::Fields{Field{"iam_id", &T::IAMID},          Field{"id", &T::ID},
                           Field{"realmid", &T::RealmID},       Field{"identifier", &T::Identifier},
                           Field{"given_name", &T::Firstname},  Field{"family_name", &T::Lastname},
                           Field{"name", &T::Fullname},         Field{"email", &T::UserEmail},
                           Field{"account", &T::Accounts},      Field{"sub", &T::Subject},
                           Field{"sub_type", &T::SubjectType},  Field{"exp", &T::Expiray},
                           Field{"iss", &T::Issuer},            Field{"grant_type", &T::GrantType},
                           Field{"scope", &T::Scope}};
  }
  bool operator==(const IAMTokenInfo&) const = default;
};

/// The claims of a UAA access token.
struct UAATokenInfo {
  std::string Username;
  std::string Email;
  std::string UserGUID;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"user_name", &UAATokenInfo::Username},
                           jsonrec::Field{"email", &UAATokenInfo::Email},
                           jsonrec::Field{"user_id", &UAATokenInfo::UserGUID}};
  }
  bool operator==(const UAATokenInfo&) const = default;
};

/// The claims of a stored token ("<type> <header>.<claims>.<signature>"); the zero record when the
/// token cannot be decoded. Never fails.
IAMTokenInfo NewIAMTokenInfo(std::string_view token);
UAATokenInfo NewUAATokenInfo(std::string_view token);

}  // namespace core_config
