// `dv vs reload`: reloads the operating system, optionally from an image, with keys and a script.
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"

namespace dravine::vs {

errs::Result<> ReloadCommand::Run(cliapp::Context& ctx) const {
  auto id = ServerID(ctx);
  if (!id) return std::unexpected(id.error());
  const text::Value values = ServerValues(*id);
  auto goOn = frame::ConfirmUnlessForced(
      ctx, *UI,
      "This will reload operating system of virtual server instance: {{.VsId}} and cannot be undone. Continue?",
      values);
  if (!goOn) return std::unexpected(goOn.error());
  if (!*goOn) return {};
  auto done =
      VirtualServerManager->ReloadInstance(*id, ctx.String("postinstall"), ctx.IntSlice("key"), ctx.Int("image"));
  if (!done) {
    return errs::Fail(frame::Failure("Failed to reload virtual server instance: {{.VsID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI,
                 "System reloading for virtual server instance: {{.VsId}} is in progress. Run '{{.CommandName}} dv vs "
                 "ready {{.VsId}}' to check whether it is ready later on.",
                 text::Map{{"VsId", *id}, {"CommandName", Context->CLIName()}});
  return {};
}

}  // namespace dravine::vs
