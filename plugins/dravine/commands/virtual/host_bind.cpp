// The slots of the dedicated-host commands.
#include "plugins/dravine/commands/virtual/bind.hpp"

#include "plugins/dravine/commands/virtual/host_commands.hpp"

namespace dravine::vs {

void BindHosts(ActionTable& table, const frame::Deps& deps) {
  table["vs-host-create"] = [deps](cliapp::Context& ctx) {
    return CreateHostCommand{.UI = deps.UI,
                             .VirtualServerManager = deps.VirtualServerManager,
                             .NetworkManager = deps.NetworkManager,
                             .Context = deps.Context}
        .Run(ctx);
  };
  table["vs-host-list"] = [deps](cliapp::Context& ctx) {
    return ListHostCommand{.UI = deps.UI, .VirtualServerManager = deps.VirtualServerManager}
        .Run(ctx);
  };
}

}  // namespace dravine::vs
