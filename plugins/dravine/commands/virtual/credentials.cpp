// `dv vs credentials`: the operating system's user names and passwords.
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::vs {

errs::Result<> CredentialsCommand::Run(cliapp::Context& ctx) const {
  auto id = ServerID(ctx);
  if (!id) return std::unexpected(id.error());
  auto server = VirtualServerManager->GetInstance(*id, "operatingSystem[passwords[username,password]]");
  if (!server) {
    return errs::Fail(
        frame::Failure("Failed to get virtual server instance: {{.VsID}}.\n", ServerValues(*id), server.error()));
  }
  auto table = UI->Table({i18n::T("username"), i18n::T("password")});
  if (server->operatingSystem && server->operatingSystem->passwords) {
    for (const auto& entry : *server->operatingSystem->passwords) {
      table->Add({utils::FormatStringPointer(entry.username), utils::FormatStringPointer(entry.password)});
    }
  }
  table->Print();
  return {};
}

}  // namespace dravine::vs
