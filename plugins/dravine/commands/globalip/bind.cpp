// The slots of this folder's commands.
#include "plugins/dravine/commands/globalip/bind.hpp"

#include "plugins/dravine/commands/globalip/globalip.hpp"
#include "plugins/dravine/managers/network.hpp"

namespace dravine::globalip {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["globalip-list"] = [deps](cliapp::Context& ctx) {
    return ListCommand{deps.UI, deps.NetworkManager}.Run(ctx);
  };
  table["globalip-create"] = [deps](cliapp::Context& ctx) {
    return CreateCommand{deps.UI, deps.NetworkManager}.Run(ctx);
  };
  table["globalip-assign"] = [deps](cliapp::Context& ctx) {
    return AssignCommand{deps.UI, deps.NetworkManager}.Run(ctx);
  };
  table["globalip-unassign"] = [deps](cliapp::Context& ctx) {
    return UnassignCommand{deps.UI, deps.NetworkManager}.Run(ctx);
  };
  table["globalip-cancel"] = [deps](cliapp::Context& ctx) {
    return CancelCommand{deps.UI, deps.NetworkManager}.Run(ctx);
  };
}

}  // namespace dravine::globalip
