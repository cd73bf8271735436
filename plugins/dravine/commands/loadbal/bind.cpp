// The slots of this folder's commands.
#include "plugins/dravine/commands/loadbal/bind.hpp"

#include "plugins/dravine/commands/loadbal/loadbal.hpp"
#include "plugins/dravine/managers/load_balancer.hpp"
#include "plugins/dravine/managers/network.hpp"

namespace dravine::loadbal {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["loadbal-list"] = frame::Slot<ListCommand>(deps);
  table["loadbal-detail"] = frame::Slot<DetailCommand>(deps);
  table["loadbal-create-options"] = frame::Slot<OptionsCommand>(deps);
  table["loadbal-create"] = frame::Slot<CreateCommand>(deps);
  table["loadbal-cancel"] = frame::Slot<CancelCommand>(deps);
  table["loadbal-health-checks"] = frame::Slot<HealthChecksCommand>(deps);
  table["loadbal-routing-methods"] = frame::Slot<RoutingMethodCommand>(deps);
  table["loadbal-routing-types"] = frame::Slot<RoutingTypeCommand>(deps);
  table["loadbal-group-add"] = frame::Slot<AddGroupCommand>(deps);
  table["loadbal-group-delete"] = frame::Slot<DeleteGroupCommand>(deps);
  table["loadbal-group-edit"] = frame::Slot<EditGroupCommand>(deps);
  table["loadbal-group-reset"] = frame::Slot<ResetGroupCommand>(deps);
  table["loadbal-service-add"] = frame::Slot<AddServiceCommand>(deps);
  table["loadbal-service-delete"] = frame::Slot<DeleteServiceCommand>(deps);
  table["loadbal-service-edit"] = frame::Slot<EditServiceCommand>(deps);
  table["loadbal-service-toggle"] = frame::Slot<ToggleServiceCommand>(deps);
}

}  // namespace dravine::loadbal
