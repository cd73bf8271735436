// `dv loadbal`: local load balancers (listing, detail, products, orders, cancellation, catalogues) and
// the service groups and services inside one.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/dravine/managers/load_balancer.hpp"
#include "plugins/dravine/managers/network.hpp"
#include "terminal/ui.hpp"

namespace dravine::loadbal {

/// The fields every `dv loadbal` command holds.
struct Command {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::LoadBalancerManager> LoadBalancerManager;
};

struct ListCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct DetailCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct OptionsCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct CreateCommand : Command {
  std::shared_ptr<plugin::PluginContext> Context;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct CancelCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct HealthChecksCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct RoutingMethodCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct RoutingTypeCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct AddGroupCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct DeleteGroupCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct EditGroupCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct ResetGroupCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct AddServiceCommand : Command {
  std::shared_ptr<managers::NetworkManager> NetworkManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct DeleteServiceCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct EditServiceCommand : Command {
  std::shared_ptr<managers::NetworkManager> NetworkManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct ToggleServiceCommand : Command {
  errs::Result<> Run(cliapp::Context& ctx) const;
};

}  // namespace dravine::loadbal
