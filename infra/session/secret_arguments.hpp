// Which arguments of an API method carry a password, a key, a security answer or a one-time code. The
// session marks them on every call, whoever makes it, so both transports mask them in the debug log.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "infra/datatypes/value.hpp"

namespace session {

/// One API method with secret arguments, as the generator writes it from the API description.
struct SecretArguments {
  std::string_view service;  // "Dravine_User_Customer"
  std::string_view method;   // "createObject"
  std::uint64_t positions;   // bit i set: the argument at index i is secret
};

/// The positions of service and method in a table sorted by service, then method, each compared without
/// regard to ASCII case (the API reads them so); 0 for a method that is not in it.
std::uint64_t FindSecretArguments(std::span<const SecretArguments> table, std::string_view service,
                                  std::string_view method);

/// The positions of the API description's method.
std::uint64_t SecretArgumentPositions(std::string_view service, std::string_view method);

/// The arguments with those at the set positions marked secret; positions past the end count for nothing.
std::vector<datatypes::Value> MarkSecretArguments(const std::vector<datatypes::Value>& args, std::uint64_t positions);

}  // namespace session
