// `dv hardware credentials`: the operating system's user names and passwords, as the service returns
// them; entries lacking either are left out.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::hardware {

errs::Result<> CredentialsCommand::Run(cliapp::Context& ctx) const {
  auto id = HardwareIDArg(ctx);
  if (!id) return errs::Fail(id.error());
  const text::Value values = frame::IDValues("ID", *id);
  auto server = HardwareServerManager->GetHardware(*id, "");
  if (!server) return errs::Fail(frame::Failure("Failed to get hardware server {{.ID}}.\n", values, server.error()));
  if (!server->operatingSystem || !server->operatingSystem->passwords) {
    return errs::Fail(frame::ExitError(i18n::T("Failed to find credentials of hardware server {{.ID}}.", values), 2));
  }
  auto table = UI->Table({i18n::T("Username"), i18n::T("Password")});
  for (const auto& entry : *server->operatingSystem->passwords) {
    if (entry.username && entry.password) table->Add({*entry.username, *entry.password});
  }
  table->Print();
  return {};
}

}  // namespace dravine::hardware
