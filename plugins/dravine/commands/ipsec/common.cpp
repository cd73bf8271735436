// The first steps of the `dv ipsec` commands.
#include "plugins/dravine/commands/ipsec/common.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::ipsec {

errs::Result<std::int64_t> ContextID(const cliapp::Context& ctx, std::size_t count) {
  const std::string_view usage = count == 1   ? "Incorrect Usage: This command requires one argument."
                                 : count == 2 ? "Incorrect Usage: This command requires two arguments."
                                              : "Incorrect Usage: This command requires three arguments.";
  if (auto counted = frame::RequireArgs(ctx, count, usage); !counted) return std::unexpected(counted.error());
  return frame::ParseID(ctx.Args()[0], "Incorrect Usage: The context ID has to be a positive integer.");
}

errs::Error Usage(std::string_view message, const text::Value& values) {
  return frame::ExitError(i18n::T(message, values), 1);
}

}  // namespace dravine::ipsec
