// The slots of this folder's commands.
#include "plugins/dravine/commands/virtual/bind.hpp"

#include "plugins/dravine/commands/virtual/vs.hpp"

namespace dravine::vs {
namespace {

// A slot whose command holds the UI and the virtual-server manager only.
template <class Command>
cliapp::ActionFunc simple(const frame::Deps& deps) {
  return [deps](cliapp::Context& ctx) {
    return Command{.UI = deps.UI, .VirtualServerManager = deps.VirtualServerManager}.Run(ctx);
  };
}

}  // namespace

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["vs-pause"] = simple<PauseCommand>(deps);
  table["vs-resume"] = simple<ResumeCommand>(deps);
  table["vs-power-on"] = simple<PowerOnCommand>(deps);
  table["vs-power-off"] = simple<PowerOffCommand>(deps);
  table["vs-reboot"] = simple<RebootCommand>(deps);
  table["vs-rescue"] = simple<RescueCommand>(deps);
  table["vs-ready"] = simple<ReadyCommand>(deps);
  table["vs-cancel"] = simple<CancelCommand>(deps);
  table["vs-reload"] = [deps](cliapp::Context& ctx) {
    return ReloadCommand{
        .UI = deps.UI, .VirtualServerManager = deps.VirtualServerManager, .Context = deps.Context}
        .Run(ctx);
  };
  table["vs-credentials"] = simple<CredentialsCommand>(deps);
  table["vs-list"] = simple<ListCommand>(deps);
  table["vs-detail"] = simple<DetailCommand>(deps);
  table["vs-edit"] = simple<EditCommand>(deps);
  table["vs-capture"] = simple<CaptureCommand>(deps);
  table["vs-upgrade"] = simple<UpgradeCommand>(deps);
  table["vs-dns-sync"] = [deps](cliapp::Context& ctx) {
    return DnsSyncCommand{.UI = deps.UI,
                          .VirtualServerManager = deps.VirtualServerManager,
                          .DNSManager = deps.DNSManager}
        .Run(ctx);
  };
  table["vs-options"] = simple<CreateOptionsCommand>(deps);
  table["vs-create"] = [deps](cliapp::Context& ctx) {
    return CreateCommand{.UI = deps.UI,
                         .VirtualServerManager = deps.VirtualServerManager,
                         .ImageManager = deps.ImageManager,
                         .Context = deps.Context}
        .Run(ctx);
  };
}

}  // namespace dravine::vs
