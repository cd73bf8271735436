// The slots of this folder's commands.
#include "plugins/dravine/commands/firewall/bind.hpp"

#include "plugins/dravine/commands/firewall/firewall.hpp"

namespace dravine::firewall {
namespace {

template <class Command>
cliapp::ActionFunc slot(const frame::Deps& deps) {
  return [deps](cliapp::Context& ctx) {
    return Command{.UI = deps.UI, .FirewallManager = deps.FirewallManager}.Run(ctx);
  };
}

}  // namespace

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["firewall-add"] = slot<AddCommand>(deps);
  table["firewall-cancel"] = slot<CancelCommand>(deps);
  table["firewall-detail"] = slot<DetailCommand>(deps);
  table["firewall-edit"] = slot<EditCommand>(deps);
  table["firewall-list"] = slot<ListCommand>(deps);
}

}  // namespace dravine::firewall
