// The slots of this folder's commands.
#include "plugins/dravine/commands/subnet/bind.hpp"

#include "plugins/dravine/commands/subnet/subnet.hpp"
#include "plugins/dravine/managers/network.hpp"

namespace dravine::subnet {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["subnet-list"] = [deps](cliapp::Context& ctx) {
    return ListCommand{deps.UI, deps.NetworkManager}.Run(ctx);
  };
  table["subnet-detail"] = [deps](cliapp::Context& ctx) {
    return DetailCommand{deps.UI, deps.NetworkManager}.Run(ctx);
  };
  table["subnet-lookup"] = [deps](cliapp::Context& ctx) {
    return LookupCommand{deps.UI, deps.NetworkManager}.Run(ctx);
  };
  table["subnet-create"] = [deps](cliapp::Context& ctx) {
    return CreateCommand{deps.UI, deps.NetworkManager}.Run(ctx);
  };
  table["subnet-cancel"] = [deps](cliapp::Context& ctx) {
    return CancelCommand{deps.UI, deps.NetworkManager}.Run(ctx);
  };
}

}  // namespace dravine::subnet
