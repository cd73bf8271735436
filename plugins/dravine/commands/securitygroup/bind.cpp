// The slots of this folder's commands.
#include "plugins/dravine/commands/securitygroup/bind.hpp"

#include "plugins/dravine/commands/securitygroup/securitygroup.hpp"
#include "plugins/dravine/managers/network.hpp"
#include "plugins/dravine/managers/virtualserver.hpp"

namespace dravine::securitygroup {
namespace {

// A slot of a command that holds the UI and the network manager.
template <class Command>
cliapp::ActionFunc networkSlot(const frame::Deps& deps) {
  return [deps](cliapp::Context& ctx) { return Command{deps.UI, deps.NetworkManager}.Run(ctx); };
}

// A slot of a command that also holds the virtual server manager.
template <class Command>
cliapp::ActionFunc serverSlot(const frame::Deps& deps) {
  return [deps](cliapp::Context& ctx) {
    return Command{deps.UI, deps.NetworkManager, deps.VirtualServerManager}.Run(ctx);
  };
}

}  // namespace

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["securitygroup-list"] = networkSlot<ListCommand>(deps);
  table["securitygroup-detail"] = networkSlot<DetailCommand>(deps);
  table["securitygroup-create"] = networkSlot<CreateCommand>(deps);
  table["securitygroup-edit"] = networkSlot<EditCommand>(deps);
  table["securitygroup-delete"] = networkSlot<DeleteCommand>(deps);
  table["securitygroup-rule-add"] = networkSlot<RuleAddCommand>(deps);
  table["securitygroup-rule-edit"] = networkSlot<RuleEditCommand>(deps);
  table["securitygroup-rule-list"] = networkSlot<RuleListCommand>(deps);
  table["securitygroup-rule-remove"] = networkSlot<RuleRemoveCommand>(deps);
  table["securitygroup-interface-add"] = serverSlot<InterfaceAddCommand>(deps);
  table["securitygroup-interface-remove"] = serverSlot<InterfaceRemoveCommand>(deps);
  table["securitygroup-interface-list"] = networkSlot<InterfaceListCommand>(deps);
}

}  // namespace dravine::securitygroup
