// The slots of this folder's commands.
#include "plugins/dravine/commands/ipsec/bind.hpp"

#include "plugins/dravine/commands/ipsec/ipsec.hpp"
#include "plugins/dravine/managers/ipsec.hpp"

namespace dravine::ipsec {
namespace {

// The slot of one command type, on the table's manager.
template <class Cmd>
cliapp::ActionFunc slot(const frame::Deps& deps) {
  return [deps](cliapp::Context& ctx) {
    Cmd command;
    command.UI = deps.UI;
    command.IPSECManager = deps.IPSECManager;
    if constexpr (requires { command.Context; }) command.Context = deps.Context;
    return command.Run(ctx);
  };
}

}  // namespace

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["ipsec-list"] = slot<ListCommand>(deps);
  table["ipsec-detail"] = slot<DetailCommand>(deps);
  table["ipsec-order"] = slot<OrderCommand>(deps);
  table["ipsec-cancel"] = slot<CancelCommand>(deps);
  table["ipsec-config"] = slot<ConfigCommand>(deps);
  table["ipsec-update"] = slot<UpdateCommand>(deps);
  table["ipsec-subnet-add"] = slot<AddSubnetCommand>(deps);
  table["ipsec-subnet-remove"] = slot<RemoveSubnetCommand>(deps);
  table["ipsec-translation-add"] = slot<AddTranslationCommand>(deps);
  table["ipsec-translation-remove"] = slot<RemoveTranslationCommand>(deps);
  table["ipsec-translation-update"] = slot<UpdateTranslationCommand>(deps);
}

}  // namespace dravine::ipsec
