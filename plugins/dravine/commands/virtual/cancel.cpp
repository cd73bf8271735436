// `dv vs cancel`: deletes the server after the question; an unknown server is not a failure.
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"

namespace dravine::vs {

errs::Result<> CancelCommand::Run(cliapp::Context& ctx) const {
  auto id = ServerID(ctx);
  if (!id) return std::unexpected(id.error());
  const text::Value values = ServerValues(*id);
  auto goOn = frame::ConfirmUnlessForced(
      ctx, *UI, "This will cancel the virtual server instance: {{.VsID}} and cannot be undone. Continue?", values);
  if (!goOn) return std::unexpected(goOn.error());
  if (!*goOn) return {};
  if (auto done = VirtualServerManager->CancelInstance(*id); !done) {
    return errs::Fail(frame::FailureOrNotFound("Failed to cancel virtual server instance: {{.VsID}}.\n",
                                               "Unable to find virtual server instance with ID: {{.VsID}}.\n", values,
                                               done.error()));
  }
  frame::Succeed(*UI, "Virtual server instance: {{.VsId}} was cancelled.", values);
  return {};
}

}  // namespace dravine::vs
