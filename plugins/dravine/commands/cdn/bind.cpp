// The slots of this folder's commands.
#include "plugins/dravine/commands/cdn/bind.hpp"

#include "plugins/dravine/commands/cdn/cdn.hpp"

namespace dravine::cdn {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["cdn-list"] = [deps](cliapp::Context& ctx) {
    return ListCommand{.UI = deps.UI, .CDNManager = deps.CDNManager}.Run(ctx);
  };
  table["cdn-detail"] = [deps](cliapp::Context& ctx) {
    return DetailCommand{.UI = deps.UI, .CDNManager = deps.CDNManager}.Run(ctx);
  };
  table["cdn-options"] = [deps](cliapp::Context& ctx) {
    return OptionsCommand{.UI = deps.UI, .CDNManager = deps.CDNManager}.Run(ctx);
  };
  table["cdn-cancel"] = [deps](cliapp::Context& ctx) {
    return CancelCommand{.UI = deps.UI, .CDNManager = deps.CDNManager}.Run(ctx);
  };
  table["cdn-origin-add"] = [deps](cliapp::Context& ctx) {
    return AddOriginCommand{.UI = deps.UI, .CDNManager = deps.CDNManager}.Run(ctx);
  };
  table["cdn-origin-list"] = [deps](cliapp::Context& ctx) {
    return ListOriginCommand{.UI = deps.UI, .CDNManager = deps.CDNManager}.Run(ctx);
  };
  table["cdn-origin-remove"] = [deps](cliapp::Context& ctx) {
    return RemoveOriginCommand{.UI = deps.UI, .CDNManager = deps.CDNManager}.Run(ctx);
  };
  table["cdn-load"] = [deps](cliapp::Context& ctx) {
    return LoadCommand{.UI = deps.UI, .CDNManager = deps.CDNManager}.Run(ctx);
  };
  table["cdn-purge"] = [deps](cliapp::Context& ctx) {
    return PurgeCommand{.UI = deps.UI, .CDNManager = deps.CDNManager}.Run(ctx);
  };
  table["cdn-order"] = [deps](cliapp::Context& ctx) {
    return OrderCommand{.UI = deps.UI, .CDNManager = deps.CDNManager, .Context = deps.Context}
        .Run(ctx);
  };
}

}  // namespace dravine::cdn
