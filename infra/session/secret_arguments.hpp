// Which arguments of an API method carry a password, a key, a security answer or a one-time code, whole
// or in the members of the records they hold. The session marks them on every call, whoever makes it, so
// both transports mask them in the debug log.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "infra/datatypes/value.hpp"

namespace session {

/// A member of a record that carries a secret, or whose type leads to records that hold one.
struct SecretMember {
  std::string_view name;  // wire name
  bool secret;            // the member's value is masked whole
  std::int32_t record;    // the member's record type (a list's items) in the table's records; -1: none
};

/// A record whose members, its bases' included, lead to secrets: those members, sorted by name compared
/// without regard to ASCII case.
struct SecretRecord {
  std::string_view name;  // the API type name without the type prefix
  std::span<const SecretMember> members;
};

/// One API method, as the generator writes it from the API description: its secret arguments, and the records
/// its arguments are declared as.
struct SecretArguments {
  std::string_view service;  // "Dravine_User_Customer"
  std::string_view method;   // "createObject"
  std::uint64_t positions;   // bit i set: the argument at index i is secret as a whole
  std::span<const std::int32_t> records;  // per argument: its declared record (a list's items) in the table's
                                          // records, -1 none; arguments past its end have none
};

/// The secrets of one API description.
struct SecretTable {
  std::string_view typePrefix;              // "Dravine_": what API type names begin with
  std::span<const SecretArguments> methods;  // every method; sorted by service, then method, each compared without
                                             // regard to ASCII case
  std::span<const SecretRecord> records;     // sorted by name compared without regard to ASCII case
};

/// The method's entry of a table sorted by service, then method, each compared without regard to ASCII case
/// (the API reads them so); null for a method that is not in it, one the description does not know.
const SecretArguments* FindSecretArguments(std::span<const SecretArguments> methods, std::string_view service,
                                           std::string_view method);

/// The secrets of the API description the client is built with.
const SecretTable& DescriptionSecrets();

/// The arguments with the secret ones marked: those at the entry's positions whole, and in the others, at every
/// depth, the members that records of the table mark secret. A struct is read as the record its argument or
/// member is declared as and as the record its "complexType" names, both: a member secret in either is marked
/// (in a list too, and below a member declared as a record that leads to no secret). Member names are compared
/// without regard to ASCII case; a null member stays unmarked. Each value is visited once.
std::vector<datatypes::Value> MarkSecretArguments(const SecretTable& table, const SecretArguments& entry,
                                                  const std::vector<datatypes::Value>& args);

/// The arguments of a call the description does not know, whose secrets cannot be told: every text (and byte
/// string) marked, at every depth.
std::vector<datatypes::Value> MarkEveryText(const std::vector<datatypes::Value>& args);

}  // namespace session
