// `dv vs edit`: host name, domain, user data, tags and port speeds, each changed on its own.
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::vs {
errs::Result<> EditCommand::Run(cliapp::Context& ctx) const {
  auto id = ServerID(ctx);
  if (!id) return std::unexpected(id.error());
  auto usage = [](std::string_view message) { return errs::Fail(frame::ExitError(i18n::T(message), 1)); };
  if (ctx.IsSet("userdata") && ctx.IsSet("userfile")) {
    return usage("Incorrect Usage: [-u|--userdata] is not allowed with [-F|--userfile].");
  }
  const std::int64_t publicSpeed = ctx.Int("public-speed");
  if (!frame::ValidPortSpeed(publicSpeed)) {
    return usage("Incorrect Usage: Public network interface speed must be in: 0, 10, 100, 1000, 10000 (Mbps).");
  }
  const std::int64_t privateSpeed = ctx.Int("private-speed");
  if (!frame::ValidPortSpeed(privateSpeed)) {
    return usage("Incorrect Usage: Private network interface speed must be in: 0, 10, 100, 1000, 10000 (Mbps).");
  }
  const std::string tags = ctx.IsSet("tag") ? utils::StringSliceToString(ctx.StringSlice("tag")) : std::string();
  auto userData = frame::UserDataOption(ctx);
  if (!userData) return std::unexpected(userData.error());
  auto [done, messages] = VirtualServerManager->EditInstance(*id, ctx.String("hostname"), ctx.String("domain"),
                                                             *userData, tags, publicSpeed, privateSpeed);
  std::vector<std::string> failures;
  for (std::size_t i = 0; i < done.size() && i < messages.size(); ++i) {
    if (done[i]) {
      UI->Ok();
      UI->Say(messages[i]);
    } else {
      failures.push_back(messages[i]);
    }
  }
  return CollectedFailures(failures);
}

}  // namespace dravine::vs
