// The shared steps of the `dv vs` commands.
#include "plugins/dravine/commands/virtual/common.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::vs {

errs::Result<std::int64_t> ServerID(const cliapp::Context& ctx) {
  if (auto count = frame::RequireArgs(ctx, 1); !count) return std::unexpected(count.error());
  return frame::ParseID(ctx.Args()[0], "Incorrect Usage: The virtual server ID has to be a positive integer.");
}

errs::Result<> HardOrSoft(const cliapp::Context& ctx) {
  if (ctx.IsSet("hard") && ctx.IsSet("soft")) {
    return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: Can only specify either --hard or --soft."), 1));
  }
  return {};
}

text::Value ServerValues(std::int64_t id) { return text::Map{{"VsId", id}, {"VsID", id}}; }

errs::Result<> RunPowerAction(const cliapp::Context& ctx, terminal::UI& ui, const PowerAction& action,
                              const std::function<errs::Result<>(std::int64_t)>& call) {
  auto id = ServerID(ctx);
  if (!id) return std::unexpected(id.error());
  if (action.HardSoft) {
    if (auto checked = HardOrSoft(ctx); !checked) return checked;
  }
  const text::Value values = ServerValues(*id);
  auto goOn = frame::ConfirmUnlessForced(ctx, ui, action.Question, values);
  if (!goOn) return std::unexpected(goOn.error());
  if (!*goOn) return {};
  if (auto done = call(*id); !done) return errs::Fail(frame::Failure(action.Failure, values, done.error()));
  frame::Succeed(ui, action.Success, values);
  return {};
}

errs::Result<> CollectedFailures(const std::vector<std::string>& failures) {
  if (failures.empty()) return {};
  std::string message;
  for (const auto& failure : failures) {
    if (!message.empty()) message += '\n';
    message += failure;
  }
  return errs::Fail(frame::ExitError(std::move(message), 2));
}

}  // namespace dravine::vs
