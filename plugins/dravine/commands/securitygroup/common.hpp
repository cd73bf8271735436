// What the security-group commands share: the group id argument and the interface cells.
#pragma once

#include <cstdint>
#include <string>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "infra/datatypes/records/virtual.hpp"

namespace dravine::securitygroup {

/// Exactly `count` positional arguments (the one- or two-argument usage message), then the first
/// parsed as the group id ("The security group ID has to be a positive integer.").
errs::Result<std::int64_t> GroupId(const cliapp::Context& ctx, std::size_t count);

/// The interface word and address of a bound component: port 0 is "private" with the server's
/// backend address; port 1 or none is "public" with its primary address ("-" when absent).
std::pair<std::string, std::string> InterfaceCells(const datatypes::Virtual_Guest_Network_Component& component,
                                                   const datatypes::Virtual_Guest& guest);

}  // namespace dravine::securitygroup
