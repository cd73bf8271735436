// `dv vs ready`: waits up to --wait seconds for the server and says whether it is ready.
#include <chrono>

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::vs {

errs::Result<> ReadyCommand::Run(cliapp::Context& ctx) const {
  auto id = ServerID(ctx);
  if (!id) return std::unexpected(id.error());
  const auto until = managers::DeadlineAfter(managers::SteadyClock()->Now(), std::chrono::seconds(ctx.Int("wait")));
  auto [ready, message, err] = VirtualServerManager->InstanceIsReady(*id, until);
  const text::Value values = ServerValues(*id);
  if (err) {
    return errs::Fail(frame::Failure("Failed to check virtual server instance {{.VsID}} is ready.\n", values, *err));
  }
  if (ready) {
    UI->Say(i18n::T("Virtual server instance: {{.VsId}} is ready.", values));
  } else {
    UI->Say(i18n::T("Not ready: {{.Message}}", text::Map{{"Message", message}}));
  }
  return {};
}

}  // namespace dravine::vs
