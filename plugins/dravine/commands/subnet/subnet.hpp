// `dv subnet`: list, detail, look up an address, order and cancel the account's subnets.
#pragma once

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/commands/frame/network.hpp"

namespace dravine::subnet {

/// `dv subnet list`: the filters sent, then the table sorted by --sortby (by id by default; tested
/// after the request).
struct ListCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv subnet detail IDENTIFIER`: the subnet with its virtual guests and hardware.
struct DetailCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv subnet lookup IP_ADDRESS`: the address's record with its subnet and device.
struct LookupCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv subnet create NETWORK QUANTITY VLAN_ID`: orders (or with --test verifies) a subnet, then prints
/// the cost table.
struct CreateCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv subnet cancel IDENTIFIER`: cancels the subnet after the question; one that does not exist ends
/// with code 0.
struct CancelCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

}  // namespace dravine::subnet
