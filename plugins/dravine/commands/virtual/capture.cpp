// `dv vs capture`: an image template of the server's disks, and the transaction that makes it.
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::vs {

errs::Result<> CaptureCommand::Run(cliapp::Context& ctx) const {
  using i18n::T;
  auto id = ServerID(ctx);
  if (!id) return std::unexpected(id.error());
  if (!ctx.IsSet("name")) return errs::Fail(frame::ExitError(T("Incorrect Usage: [-n|--name] is required."), 1));
  const bool all = ctx.Bool("all");
  auto transaction = VirtualServerManager->CaptureImage(*id, ctx.String("name"), ctx.String("note"), all);
  if (!transaction) {
    return errs::Fail(frame::Failure("Failed to capture image for virtual server instance: {{.VsID}}.\n",
                                     ServerValues(*id), transaction.error()));
  }
  const auto& t = *transaction;
  auto table = UI->Table({T("name"), T("value")});
  table->Add({T("vs_id"), utils::FormatIntPointer(t.guestId)});
  table->Add({T("date_time"), utils::FormatDVTimePointer(t.createDate)});
  table->Add({T("transaction"), t.transactionStatus ? utils::FormatStringPointer(t.transactionStatus->name) : ""});
  table->Add({T("transaction_id"), utils::FormatIntPointer(t.id)});
  table->Add({T("all_disks"), all ? "true" : "false"});
  table->Print();
  return {};
}

}  // namespace dravine::vs
