// `dv image edit`: one line per change tried; a failed change prints "FAILED" and still ends with
// success.
#include "plugins/dravine/commands/image/commands.hpp"

#include "terminal/color.hpp"

namespace dravine::image {

errs::Result<> EditCommand::Run(cliapp::Context& ctx) const {
  auto id = ImageIDArg(ctx);
  if (!id) return errs::Fail(id.error());
  const auto [succeeded, messages] =
      ImageManager->EditImage(*id, ctx.String("name"), ctx.String("note"), ctx.String("tag"));
  for (std::size_t i = 0; i < succeeded.size() && i < messages.size(); ++i) {
    if (succeeded[i]) {
      UI->Ok();
    } else {
      UI->Say(terminal::FailureColor("FAILED"));
    }
    UI->Say(messages[i]);
  }
  return {};
}

}  // namespace dravine::image
