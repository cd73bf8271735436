// The pre-run step of the command-tree root.
#include "cmd/cli/root.hpp"

#include "api/repository_locator.hpp"
#include "cmd/cli/flags.hpp"
#include "configuration/refresh/refreshers.hpp"

namespace cmd::cli {

errs::Result<> rootPreRun(dependency::Dependency& dep, cmdtree::Command& command) {
  if (auto checked = CheckFlags(command); !checked) return checked;
  if (auto format = GetOutputFormat(command); format && !format->empty()) dep.UI().SetSlient(true);

  return refresh::RefreshBeforeCommand([&dep]() -> api::RepositoryLocator& { return *dep.RepositoryLocator(); },
                                       *dep.CoreConfig());
}

}  // namespace cmd::cli
