// `dv hardware edit`: each asked-for change is tried; successes print as they come, failures end the
// command together.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::hardware {
errs::Result<> EditCommand::Run(cliapp::Context& ctx) const {
  auto id = HardwareIDArg(ctx);
  if (!id) return errs::Fail(id.error());
  if (ctx.IsSet("userdata") && ctx.IsSet("userfile")) {
    return errs::Fail(
        frame::ExitError(i18n::T("Incorrect Usage: [-u|--userdata] is not allowed with [-F|--userfile]."), 1));
  }
  const std::int64_t publicSpeed = ctx.Int("public-speed");
  if (ctx.IsSet("public-speed") && !frame::ValidPortSpeed(publicSpeed)) {
    return errs::Fail(frame::ExitError(
        i18n::T("Incorrect Usage: Public network interface speed must be in: 0, 10, 100, 1000, 10000 (Mbps)."), 1));
  }
  const std::int64_t privateSpeed = ctx.Int("private-speed");
  if (ctx.IsSet("private-speed") && !frame::ValidPortSpeed(privateSpeed)) {
    return errs::Fail(frame::ExitError(
        i18n::T("Incorrect Usage: Private network interface speed must be in: 0, 10, 100, 1000, 10000 (Mbps)."), 1));
  }
  const std::string tags = ctx.IsSet("tag") ? utils::StringSliceToString(ctx.StringSlice("tag")) : std::string();
  auto userData = frame::UserDataOption(ctx);
  if (!userData) return std::unexpected(userData.error());

  const auto [succeeded, messages] = HardwareServerManager->Edit(*id, *userData, ctx.String("hostname"),
                                                           ctx.String("domain"), "", tags, publicSpeed, privateSpeed);
  std::string failures;
  for (std::size_t i = 0; i < succeeded.size() && i < messages.size(); ++i) {
    if (succeeded[i]) {
      UI->Ok();
      UI->Say(messages[i]);
    } else {
      if (!failures.empty()) failures += "\n";
      failures += messages[i];
    }
  }
  if (!failures.empty()) return errs::Fail(frame::ExitError(failures, 2));
  return {};
}

}  // namespace dravine::hardware
