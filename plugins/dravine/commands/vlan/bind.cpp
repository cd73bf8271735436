// The slots of this folder's commands.
#include "plugins/dravine/commands/vlan/bind.hpp"

#include "plugins/dravine/commands/vlan/vlan.hpp"
#include "plugins/dravine/managers/network.hpp"

namespace dravine::vlan {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["vlan-list"] = [deps](cliapp::Context& ctx) {
    return ListCommand{deps.UI, deps.NetworkManager}.Run(ctx);
  };
  table["vlan-detail"] = [deps](cliapp::Context& ctx) {
    return DetailCommand{deps.UI, deps.NetworkManager}.Run(ctx);
  };
  table["vlan-create"] = [deps](cliapp::Context& ctx) {
    return CreateCommand{deps.UI, deps.NetworkManager, deps.Context}.Run(ctx);
  };
  table["vlan-edit"] = [deps](cliapp::Context& ctx) {
    return EditCommand{deps.UI, deps.NetworkManager}.Run(ctx);
  };
  table["vlan-cancel"] = [deps](cliapp::Context& ctx) {
    return CancelCommand{deps.UI, deps.NetworkManager}.Run(ctx);
  };
  table["vlan-options"] = [deps](cliapp::Context& ctx) {
    return OptionsCommand{deps.UI, deps.NetworkManager}.Run(ctx);
  };
}

}  // namespace dravine::vlan
