// `dv vs host-list`: the account's dedicated hosts with their allocation.
#include "plugins/dravine/commands/virtual/host_commands.hpp"

#include <string>

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::vs {

errs::Result<> ListHostCommand::Run(cliapp::Context& ctx) const {
  auto hosts = VirtualServerManager->ListDedicatedHost(ctx.String("name"), ctx.String("datacenter"),
                                                       ctx.String("owner"), ctx.Int("order"));
  if (!hosts) {
    return errs::Fail(
        frame::Failure("Failed to list dedicated hosts on your account.\n", text::Value(), hosts.error()));
  }
  if (hosts->empty()) {
    UI->Say(i18n::T("No dedicated hosts are found."));
    return {};
  }
  auto table = UI->Table({i18n::T("id"), i18n::T("name"), i18n::T("datacenter"), i18n::T("router"),
                          i18n::T("cpu (allocated/total)"), i18n::T("memory (allocated/total)"),
                          i18n::T("disk (allocated/total)"), i18n::T("guests")});
  auto ratio = [](const std::optional<std::int64_t>& allocated, const std::optional<std::int64_t>& total) {
    return utils::FormatIntPointer(allocated) + "/" + utils::FormatIntPointer(total);
  };
  for (const auto& host : *hosts) {
    const auto& status = host.allocationStatus;
    table->Add({utils::FormatIntPointer(host.id), utils::FormatStringPointer(host.name),
                host.datacenter ? utils::FormatStringPointer(host.datacenter->name) : "-",
                host.backendRouter ? utils::FormatStringPointer(host.backendRouter->hostname) : "-",
                status ? ratio(status->cpuAllocated, status->cpuCount) : "-",
                status ? ratio(status->memoryAllocated, status->memoryCapacity) : "-",
                status ? ratio(status->diskAllocated, status->diskCapacity) : "-",
                utils::FormatUIntPointer(host.guestCount)});
  }
  table->Print();
  return {};
}

}  // namespace dravine::vs
