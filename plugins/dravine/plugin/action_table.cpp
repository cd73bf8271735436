// The action table of a dispatch.
#include "plugins/dravine/plugin/action_table.hpp"

#include "cliapp/exit.hpp"
#include "plugins/dravine/commands/callapi/callapi.hpp"
#include "plugins/dravine/commands/virtual/bind.hpp"
#include "plugins/dravine/commands/hardware/bind.hpp"
#include "plugins/dravine/commands/image/bind.hpp"
#include "plugins/dravine/commands/block/bind.hpp"
#include "plugins/dravine/commands/file/bind.hpp"
#include "plugins/dravine/commands/vlan/bind.hpp"
#include "plugins/dravine/commands/globalip/bind.hpp"
#include "plugins/dravine/commands/subnet/bind.hpp"
#include "plugins/dravine/commands/securitygroup/bind.hpp"
#include "plugins/dravine/commands/cdn/bind.hpp"
#include "plugins/dravine/commands/dns/bind.hpp"
#include "plugins/dravine/commands/ipsec/bind.hpp"
#include "plugins/dravine/commands/loadbal/bind.hpp"
#include "plugins/dravine/commands/order/bind.hpp"
#include "plugins/dravine/commands/security/bind.hpp"
#include "plugins/dravine/commands/user/bind.hpp"
#include "plugins/dravine/managers/callapi.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/metadata/records.hpp"

namespace dravine {
namespace {

// "block-volume-list" as the user types it: "dv block volume-list"; "dv-init": "dv init".
std::string commandOfKey(const std::string& key) {
  const size_t dash = key.find('-');
  const std::string category = key.substr(0, dash);
  const std::string name = dash == std::string::npos ? "" : key.substr(dash + 1);
  return category == "dv" ? "dv " + name : "dv " + category + " " + name;
}

}  // namespace

cliapp::ActionFunc emptySlot(const std::string& key) {
  return [command = commandOfKey(key)](cliapp::Context&) -> errs::Result<> {
    return errs::Fail(cliapp::NewExitError(
        i18n::T("The command '{{.Command}}' is not available yet.", text::Map{{"Command", command}}), 2));
  };
}

ActionTable GetCommandAcionBindings(std::shared_ptr<plugin::PluginContext> context, std::shared_ptr<terminal::UI> ui,
                                    std::shared_ptr<session::Session> session) {
  std::shared_ptr<managers::CallAPIManager> callAPIManager = managers::NewCallAPIManager(session);

  ActionTable table;
  // Commands not built yet keep an empty slot.
  for (const auto& key : metadata::ActionKeys()) {
    std::string name(metadata::Text(key));
    table.emplace(name, emptySlot(name));
  }
  table["dv-call-api"] = [ui, callAPIManager](cliapp::Context& ctx) {
    return callapi::CallAPICommand{.UI = ui, .CallAPIManager = callAPIManager}.Run(ctx);
  };
  const frame::Deps deps{context, ui, session};
  vs::Bind(table, deps);
  vs::BindHosts(table, deps);
  hardware::Bind(table, deps);
  image::Bind(table, deps);
  block::Bind(table, deps);
  block::BindProtection(table, deps);
  file::Bind(table, deps);
  file::BindProtection(table, deps);
  vlan::Bind(table, deps);
  globalip::Bind(table, deps);
  subnet::Bind(table, deps);
  securitygroup::Bind(table, deps);
  cdn::Bind(table, deps);
  dns::Bind(table, deps);
  ipsec::Bind(table, deps);
  loadbal::Bind(table, deps);
  order::Bind(table, deps);
  security::Bind(table, deps);
  user::Bind(table, deps);
  return table;
}

}  // namespace dravine
