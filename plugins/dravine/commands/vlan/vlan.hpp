// `dv vlan`: list, detail, create, edit, cancel and the order options of the account's VLANs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/dravine/commands/frame/network.hpp"

namespace dravine::vlan {

/// `dv vlan list`: the filters sent, then the table sorted by --sortby (tested after the request).
struct ListCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv vlan detail IDENTIFIER`: the VLAN with its subnets, virtual servers and hardware.
struct DetailCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv vlan create`: orders a VLAN by router, or by datacenter and type, after the charge question.
struct CreateCommand : frame::NetworkCommand {
  std::shared_ptr<plugin::PluginContext> Context;
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv vlan edit IDENTIFIER -n NAME`: renames the VLAN.
struct EditCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv vlan cancel IDENTIFIER`: cancels the VLAN's billing item after the question; a VLAN that does
/// not exist ends with code 0.
struct CancelCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv vlan options`: the VLAN types, the datacenters with their routers and the subnet sizes.
/// Datacenters come in ascending order of short name; a failed router look-up keeps its row with an
/// empty cell and warns on the error stream.
struct OptionsCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// Which options `dv vlan create` was given, and the type's text.
struct CreateOptions {
  bool router = false;
  bool datacenter = false;
  bool vlanType = false;
  std::string type;
};

/// The translated usage message, with its second line naming `cliName`'s options command, that
/// refuses the combination, or nullopt: a router excludes datacenter and type; otherwise both are
/// needed and the type is exactly "public" or "private".
std::optional<std::string> CreateOptionsRefusal(const CreateOptions& options, const std::string& cliName);

}  // namespace dravine::vlan
