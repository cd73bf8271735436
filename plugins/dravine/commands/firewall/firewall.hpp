// The `dv firewall` commands: listing, rules, ordering, cancellation and rule editing of dedicated
// (VLAN) and standard (one server) firewalls. No command line reaches them: the group is not declared.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "common/process/process.hpp"
#include "plugins/dravine/managers/firewall.hpp"
#include "terminal/ui.hpp"

namespace dravine::firewall {

#define TC_FIREWALL_COMMAND(Name)                             \
  struct Name {                                               \
    std::shared_ptr<terminal::UI> UI;                         \
    std::shared_ptr<managers::FirewallManager> FirewallManager; \
    errs::Result<> Run(cliapp::Context& ctx) const;           \
  };
TC_FIREWALL_COMMAND(ListCommand)
TC_FIREWALL_COMMAND(DetailCommand)
TC_FIREWALL_COMMAND(AddCommand)
TC_FIREWALL_COMMAND(CancelCommand)
#undef TC_FIREWALL_COMMAND

/// The rules in the user's editor, shown, confirmed, read back and submitted as the new rule set.
struct EditCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::FirewallManager> FirewallManager;
  process::Launcher* Launcher = &process::SystemLauncher();  // starts the editor
  errs::Result<> Run(cliapp::Context& ctx) const;
};

}  // namespace dravine::firewall
