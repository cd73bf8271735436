// The identifier steps of the `dv loadbal` commands.
#include "plugins/dravine/commands/loadbal/common.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"

namespace dravine::loadbal {

errs::Result<> RequireArgs(const cliapp::Context& ctx, std::size_t count) {
  return frame::RequireArgs(ctx, count,
                            count == 1 ? "Incorrect Usage: This command requires one argument."
                                       : "Incorrect Usage: This command requires two arguments.");
}

errs::Result<std::int64_t> LoadBalancerID(const cliapp::Context& ctx, std::size_t index) {
  return frame::ParseID(ctx.Args()[index], "Incorrect Usage: The load balancer ID has to be a positive integer.");
}

errs::Result<std::int64_t> GroupID(const cliapp::Context& ctx, std::size_t index) {
  return frame::ParseID(ctx.Args()[index], "Incorrect Usage: The service group ID has to be a positive integer.");
}

errs::Result<std::int64_t> ServiceID(const cliapp::Context& ctx, std::size_t index) {
  return frame::ParseID(ctx.Args()[index], "Incorrect Usage: The service ID has to be a positive integer.");
}

}  // namespace dravine::loadbal
