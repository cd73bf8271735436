// `dv hardware cancel-reasons`: the reason keys a cancellation takes, in a fixed order.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::hardware {

const std::vector<std::string>& CancelReasonOrder() {
  static const std::vector<std::string> order{"unneeded", "closing",     "cost",    "migrate_larger",
                                              "migrate_smaller", "datacenter", "performance", "support",
                                              "sales",    "moving"};
  return order;
}

errs::Result<> CancelReasonsCommand::Run(cliapp::Context&) const {
  auto reasons = HardwareServerManager->GetCancellationReasons();
  auto table = UI->Table({i18n::T("Code"), i18n::T("Reason")});
  for (const auto& key : CancelReasonOrder()) {
    if (auto found = reasons.find(key); found != reasons.end()) {
      table->Add({key, found->second});
      reasons.erase(found);
    }
  }
  for (const auto& [key, reason] : reasons) table->Add({key, reason});  // any the fixed order lacks
  table->Print();
  return {};
}

}  // namespace dravine::hardware
