// `dv globalip`: list, order, route, unroute and cancel the account's global IP addresses.
#pragma once

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/commands/frame/network.hpp"

namespace dravine::globalip {

/// `dv globalip list`: the global IPs of a version, unsorted; --v4 with --v6 is refused before any request.
struct ListCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv globalip create`: orders (or with --test verifies) one global IP, then prints the cost table.
struct CreateCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv globalip assign IDENTIFIER TARGET`: routes the global IP to the target address.
struct AssignCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv globalip unassign IDENTIFIER`: removes the global IP's route.
struct UnassignCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv globalip cancel IDENTIFIER`: cancels the global IP after the question; one that does not exist
/// ends with code 0.
struct CancelCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

}  // namespace dravine::globalip
