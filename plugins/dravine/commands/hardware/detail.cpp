// `dv hardware detail`: one server as Name/Value rows, with nested tables for its VLANs and, with
// --passwords, its operating-system and remote-management accounts, and with --price its price rate.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include <sstream>

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"
#include "terminal/table.hpp"

namespace dravine::hardware {
namespace {

/// The rows printed as a table of their own, header line included, for one Value cell.
std::string nestedTable(std::vector<std::string> headers, const std::vector<std::vector<std::string>>& rows) {
  std::ostringstream buffer;
  auto table = terminal::NewTable(buffer, std::move(headers));
  for (const auto& row : rows) table->Add(row);
  table->Print();
  return buffer.str();
}

template <class Account>
std::string accountTable(std::string firstHeader, const std::vector<Account>& accounts) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& a : accounts) {
    rows.push_back({utils::FormatStringPointer(a.username), utils::FormatStringPointer(a.password)});
  }
  return nestedTable({i18n::T(firstHeader), i18n::T("Password")}, rows);
}

}  // namespace

errs::Result<> DetailCommand::Run(cliapp::Context& ctx) const {
  auto id = HardwareIDArg(ctx);
  if (!id) return errs::Fail(id.error());
  const bool showPasswords = ctx.IsSet("passwords");
  const bool showPrice = ctx.IsSet("price");
  auto found = HardwareServerManager->GetHardware(*id, "");
  if (!found) {
    return errs::Fail(frame::Failure("Failed to get hardware server: {{.ID}}.\n", frame::IDValues("ID", *id),
                                     found.error()));
  }
  const datatypes::Hardware_Server& s = *found;

  auto table = UI->Table({i18n::T("Name"), i18n::T("Value")});
  auto row = [&](const char* label, std::string value) { table->Add({i18n::T(label), std::move(value)}); };
  row("ID", utils::FormatIntPointer(s.id));
  row("GUID", utils::FormatStringPointer(s.globalIdentifier));
  row("Hostname", utils::FormatStringPointer(s.hostname));
  row("Domain", utils::FormatStringPointer(s.domain));
  row("FQDN", utils::FormatStringPointer(s.fullyQualifiedDomainName));
  if (s.hardwareStatus) row("Status", utils::FormatStringPointer(s.hardwareStatus->status));
  if (s.datacenter) row("Datacenter", utils::FormatStringPointer(s.datacenter->name));
  row("CPU cores", utils::FormatUIntPointer(s.processorPhysicalCoreAmount));
  row("Memory", utils::FormatUIntPointer(s.memoryCapacity) + "G");
  row("Public IP", utils::FormatStringPointer(s.primaryIpAddress));
  row("Private IP", utils::FormatStringPointer(s.primaryBackendIpAddress));
  row("IPMI IP", utils::FormatStringPointer(s.networkManagementIpAddress));
  if (s.operatingSystem && s.operatingSystem->softwareLicense &&
      s.operatingSystem->softwareLicense->softwareDescription) {
    const auto& description = *s.operatingSystem->softwareLicense->softwareDescription;
    row("OS", utils::FormatStringPointer(description.name));
    row("OS version", utils::FormatStringPointer(description.version));
  }
  row("Created", utils::FormatDVTimePointer(s.provisionDate));
  if (s.billingItem && s.billingItem->orderItem && s.billingItem->orderItem->order &&
      s.billingItem->orderItem->order->userRecord) {
    row("Owner", utils::FormatStringPointer(s.billingItem->orderItem->order->userRecord->username));
  }
  if (s.notes && !s.notes->empty()) row("Note", *s.notes);
  if (s.tagReferences && !s.tagReferences->empty()) row("Tag", utils::TagRefsToString(*s.tagReferences));
  if (s.networkVlans && !s.networkVlans->empty()) {
    std::vector<std::vector<std::string>> vlans;
    for (const auto& vlan : *s.networkVlans) {
      vlans.push_back({utils::FormatStringPointer(vlan.networkSpace), utils::FormatIntPointer(vlan.vlanNumber),
                       utils::FormatIntPointer(vlan.id)});
    }
    table->Add({"Vlans", nestedTable({i18n::T("Type"), i18n::T("Number"), i18n::T("ID")}, vlans)});
  }
  if (showPrice && s.billingItem && s.billingItem->nextInvoiceTotalRecurringAmount) {
    datatypes::Float64 rate = *s.billingItem->nextInvoiceTotalRecurringAmount;
    if (s.billingItem->children) {
      for (const auto& child : *s.billingItem->children) {
        if (child.nextInvoiceTotalRecurringAmount) rate += *child.nextInvoiceTotalRecurringAmount;
      }
    }
    row("Price rate", utils::FormatDVFloatPointerToFloat(rate));
  }
  if (showPasswords) {
    if (s.operatingSystem && s.operatingSystem->passwords) {
      table->Add({"Users", accountTable("Username", *s.operatingSystem->passwords)});
    }
    if (s.remoteManagementAccounts) {
      table->Add({"Remote users", accountTable("IPMI_username", *s.remoteManagementAccounts)});
    }
  }
  table->Print();
  return {};
}

}  // namespace dravine::hardware
