// The action table of a dispatch.
#include "plugins/dravine/plugin/action_table.hpp"

#include "cliapp/exit.hpp"
#include "errors/errors.hpp"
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
#include "plugins/dravine/commands/firewall/bind.hpp"
#include "plugins/dravine/managers/callapi.hpp"
#include "plugins/dravine/managers/cdn.hpp"
#include "plugins/dravine/managers/dns.hpp"
#include "plugins/dravine/managers/firewall.hpp"
#include "plugins/dravine/managers/hardware.hpp"
#include "plugins/dravine/managers/image.hpp"
#include "plugins/dravine/managers/ipsec.hpp"
#include "plugins/dravine/managers/load_balancer.hpp"
#include "plugins/dravine/managers/network.hpp"
#include "plugins/dravine/managers/order.hpp"
#include "plugins/dravine/managers/security.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "plugins/dravine/managers/user.hpp"
#include "plugins/dravine/managers/virtualserver.hpp"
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
    return errs::Fail(::errors::NewExitError(
        2, i18n::T("The command '{{.Command}}' is not available yet.", text::Map{{"Command", command}})));
  };
}

frame::Deps NewDeps(std::shared_ptr<plugin::PluginContext> context, std::shared_ptr<terminal::UI> ui,
                    const std::shared_ptr<session::Session>& session) {
  return frame::Deps{.Context = std::move(context),
                     .UI = std::move(ui),
                     .VirtualServerManager = managers::NewVirtualServerManager(session),
                     .ImageManager = managers::NewImageManager(session),
                     .NetworkManager = managers::NewNetworkManager(session),
                     .FirewallManager = managers::NewFirewallManager(session),
                     .DNSManager = managers::NewDNSManager(session),
                     .StorageManager = managers::NewStorageManager(session),
                     .SecurityManager = managers::NewSecurityManager(session),
                     .CDNManager = managers::NewCDNManager(session),
                     .IPSECManager = managers::NewIPSECManager(session),
                     .LoadBalancerManager = managers::NewLoadBalancerManager(session),
                     .HardwareServerManager = managers::NewHardwareServerManager(session),
                     .OrderManager = managers::NewOrderManager(session),
                     .UserManager = managers::NewUserManager(session),
                     .CallAPIManager = managers::NewCallAPIManager(session)};
}

ActionTable GetCommandAcionBindings(std::shared_ptr<plugin::PluginContext> context, std::shared_ptr<terminal::UI> ui,
                                    std::shared_ptr<session::Session> session) {
  return BindActions(NewDeps(std::move(context), std::move(ui), session));
}

ActionTable BindActions(const frame::Deps& deps) {
  ActionTable table;
  // Commands not built yet keep an empty slot.
  for (const auto& key : metadata::ActionKeys()) {
    std::string name(metadata::Text(key));
    table.emplace(name, emptySlot(name));
  }
  table["dv-call-api"] = [deps](cliapp::Context& ctx) {
    return callapi::CallAPICommand{.UI = deps.UI, .CallAPIManager = deps.CallAPIManager}.Run(ctx);
  };
  vs::Bind(table, deps);
  vs::BindHosts(table, deps);
  hardware::Bind(table, deps);
  image::Bind(table, deps);
  block::Bind(table, deps);
  block::BindProtection(block::Kind::Block, table, deps);
  file::Bind(table, deps);
  block::BindProtection(block::Kind::File, table, deps);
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
  firewall::Bind(table, deps);
  return table;
}

}  // namespace dravine
