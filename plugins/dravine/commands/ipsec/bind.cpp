// The slots of this folder's commands.
#include "plugins/dravine/commands/ipsec/bind.hpp"

#include "plugins/dravine/commands/ipsec/ipsec.hpp"
#include "plugins/dravine/managers/ipsec.hpp"

namespace dravine::ipsec {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["ipsec-list"] = frame::Slot<ListCommand>(deps);
  table["ipsec-detail"] = frame::Slot<DetailCommand>(deps);
  table["ipsec-order"] = frame::Slot<OrderCommand>(deps);
  table["ipsec-cancel"] = frame::Slot<CancelCommand>(deps);
  table["ipsec-config"] = frame::Slot<ConfigCommand>(deps);
  table["ipsec-update"] = frame::Slot<UpdateCommand>(deps);
  table["ipsec-subnet-add"] = frame::Slot<AddSubnetCommand>(deps);
  table["ipsec-subnet-remove"] = frame::Slot<RemoveSubnetCommand>(deps);
  table["ipsec-translation-add"] = frame::Slot<AddTranslationCommand>(deps);
  table["ipsec-translation-remove"] = frame::Slot<RemoveTranslationCommand>(deps);
  table["ipsec-translation-update"] = frame::Slot<UpdateTranslationCommand>(deps);
}

}  // namespace dravine::ipsec
