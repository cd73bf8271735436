// `dv securitygroup`: security groups, their rules and the server interfaces bound to them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/commands/frame/network.hpp"
#include "plugins/dravine/managers/virtualserver.hpp"

namespace dravine::securitygroup {

// Groups.

/// `dv securitygroup list`: every group sorted by --sortby (checked, lower-cased, before the request).
struct ListCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv securitygroup detail SECURITYGROUP_ID`: the group with its rules and bound servers.
struct DetailCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv securitygroup create`: makes a group and prints it as the API returned it.
struct CreateCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv securitygroup edit SECURITYGROUP_ID`: changes the name or description given.
struct EditCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv securitygroup delete SECURITYGROUP_ID`: deletes the group after the question.
struct DeleteCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

// Rules.

/// `dv securitygroup rule-add SECURITYGROUP_ID`: adds one rule (CheckRuleAdd's values).
struct RuleAddCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv securitygroup rule-edit SECURITYGROUP_ID RULE_ID`: changes the given fields of one rule.
struct RuleEditCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv securitygroup rule-list SECURITYGROUP_ID`: the group's rules sorted by --sortby.
struct RuleListCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv securitygroup rule-remove SECURITYGROUP_ID RULE_ID`: removes one rule after the question.
struct RuleRemoveCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// What rule-add and rule-edit were given; a `...Set` flag tells an option given with an empty value
/// from one not given.
struct RuleOptions {
  std::string direction;
  bool directionSet = false;
  std::string etherType;
  bool etherTypeSet = false;
  std::string protocol;
  bool protocolSet = false;
  std::int64_t portMax = 0;
  std::int64_t portMin = 0;
};

/// rule-add's checks in order: the direction exactly "egress" or "ingress"; the ether type "IPv4"
/// when not given, else exactly "IPv4" or "IPv6"; with a port bound above 0 a protocol, lower-cased,
/// of "icmp", "tcp", "udp" (otherwise the protocol as typed). The values to send, or the translated
/// usage message.
errs::Result<RuleOptions> CheckRuleAdd(RuleOptions options);

/// rule-edit's checks, each only for an option given and case-sensitive: direction, ether type,
/// protocol. The translated usage message of the first that fails.
errs::Result<> CheckRuleEdit(const RuleOptions& options);

// Interfaces.

/// `dv securitygroup interface-add SECURITYGROUP_ID`: attaches a component, named directly or by
/// server and interface.
struct InterfaceAddCommand : frame::NetworkCommand {
  std::shared_ptr<managers::VirtualServerManager> VSManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv securitygroup interface-remove SECURITYGROUP_ID`: detaches a component, named the same ways.
struct InterfaceRemoveCommand : frame::NetworkCommand {
  std::shared_ptr<managers::VirtualServerManager> VSManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv securitygroup interface-list SECURITYGROUP_ID`: the group's bound components sorted by --sortby.
struct InterfaceListCommand : frame::NetworkCommand {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// Exactly one way of naming the component: a component id (not 0) alone, or a server id (not 0)
/// with an interface that is "public" or "private" in any case. Else the translated reason.
errs::Result<> ValidateArgs(std::int64_t componentId, std::int64_t serverId, const std::string& interfaceName);

/// The component to use: the given id, no request; else (server and interface given) the one network
/// component of the server on the interface's port (1 public, 0 private), read with the mask
/// "networkComponents[id,port]". None or several: "Instance {{.ServerID}} has {{.Count}} {{.Interface}}
/// interface." with the interface as typed. The look-up's error comes back unchanged.
errs::Result<std::int64_t> GetComponentId(managers::VirtualServerManager& vsManager, std::int64_t componentId,
                                          std::int64_t serverId, const std::string& interfaceName);

}  // namespace dravine::securitygroup
