// The slots of this folder's commands.
#include "plugins/dravine/commands/loadbal/bind.hpp"

#include "plugins/dravine/commands/loadbal/loadbal.hpp"
#include "plugins/dravine/managers/load_balancer.hpp"
#include "plugins/dravine/managers/network.hpp"

namespace dravine::loadbal {
namespace {

// The slot of one command type, on the table's managers.
template <class Cmd>
cliapp::ActionFunc slot(const frame::Deps& deps) {
  return [deps](cliapp::Context& ctx) {
    Cmd command;
    command.UI = deps.UI;
    command.LoadBalancerManager = deps.LoadBalancerManager;
    if constexpr (requires { command.Context; }) command.Context = deps.Context;
    if constexpr (requires { command.NetworkManager; })
      command.NetworkManager = deps.NetworkManager;
    return command.Run(ctx);
  };
}

}  // namespace

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["loadbal-list"] = slot<ListCommand>(deps);
  table["loadbal-detail"] = slot<DetailCommand>(deps);
  table["loadbal-create-options"] = slot<OptionsCommand>(deps);
  table["loadbal-create"] = slot<CreateCommand>(deps);
  table["loadbal-cancel"] = slot<CancelCommand>(deps);
  table["loadbal-health-checks"] = slot<HealthChecksCommand>(deps);
  table["loadbal-routing-methods"] = slot<RoutingMethodCommand>(deps);
  table["loadbal-routing-types"] = slot<RoutingTypeCommand>(deps);
  table["loadbal-group-add"] = slot<AddGroupCommand>(deps);
  table["loadbal-group-delete"] = slot<DeleteGroupCommand>(deps);
  table["loadbal-group-edit"] = slot<EditGroupCommand>(deps);
  table["loadbal-group-reset"] = slot<ResetGroupCommand>(deps);
  table["loadbal-service-add"] = slot<AddServiceCommand>(deps);
  table["loadbal-service-delete"] = slot<DeleteServiceCommand>(deps);
  table["loadbal-service-edit"] = slot<EditServiceCommand>(deps);
  table["loadbal-service-toggle"] = slot<ToggleServiceCommand>(deps);
}

}  // namespace dravine::loadbal
