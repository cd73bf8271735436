// `dv vs detail`: one server as a Name/Value table, with nested tables for its VLANs, security groups,
// dedicated host and, on request, its passwords and price rate.
#include <cstdio>
#include <sstream>

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::vs {
namespace {

using i18n::T;

constexpr const char* kDetailMask =
    "id,globalIdentifier,fullyQualifiedDomainName,hostname,domain,createDate,modifyDate,provisionDate,notes,"
    "dedicatedAccountHostOnlyFlag,privateNetworkOnlyFlag,primaryBackendIpAddress,primaryIpAddress,"
    "networkComponents[id,status,speed,maxSpeed,name,macAddress,primaryIpAddress,port,primarySubnet,"
    "securityGroupBindings[securityGroup[id, name]]],lastKnownPowerState.name,powerState,status,maxCpu,maxMemory,"
    "datacenter,activeTransaction[id, transactionStatus[friendlyName,name]],lastOperatingSystemReload.id,"
    "blockDevices,blockDeviceTemplateGroup[id, name, globalIdentifier],postInstallScriptUri,"
    "operatingSystem[passwords[username,password],softwareLicense.softwareDescription[manufacturer,name,version,"
    "referenceCode]],softwareComponents[passwords[username,password,notes],softwareLicense[softwareDescription["
    "manufacturer,name,version,referenceCode]]],hourlyBillingFlag,userData,billingItem[id,"
    "nextInvoiceTotalRecurringAmount,children[categoryCode,nextInvoiceTotalRecurringAmount],orderItem[id,"
    "order.userRecord[username],preset.keyName]],tagReferences[id,tag[name,id]],networkVlans[id,vlanNumber,"
    "networkSpace],dedicatedHost.id";

// A nested table printed into one text, header line included.
class Nested {
 public:
  explicit Nested(std::vector<std::string> headers) : table_(terminal::NewTable(out_, std::move(headers))) {}
  void Add(const std::vector<std::string>& cells) {
    table_->Add(cells);
    ++rows_;
  }
  bool Empty() const { return rows_ == 0; }
  std::string Text() {
    table_->Print();
    return out_.str();
  }

 private:
  std::ostringstream out_;
  std::unique_ptr<terminal::PrintableTable> table_;
  std::size_t rows_ = 0;
};

const datatypes::Software_Description* softwareDescription(const datatypes::Virtual_Guest& g) {
  if (!g.operatingSystem || !g.operatingSystem->softwareLicense) return nullptr;
  return g.operatingSystem->softwareLicense->softwareDescription.get();
}

std::string priceRate(const datatypes::Billing_Item_Virtual_Guest& item) {
  double total = item.nextInvoiceTotalRecurringAmount.value_or(0);
  if (item.children) {
    for (const auto& child : *item.children) total += child.nextInvoiceTotalRecurringAmount.value_or(0);
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", total);
  return text;
}

}  // namespace

errs::Result<> DetailCommand::Run(cliapp::Context& ctx) const {
  using namespace utils;
  auto id = ServerID(ctx);
  if (!id) return std::unexpected(id.error());
  auto found = VirtualServerManager->GetInstance(*id, kDetailMask);
  if (!found) {
    return errs::Fail(
        frame::Failure("Failed to get virtual server instance: {{.VsID}}.\n", ServerValues(*id), found.error()));
  }
  const datatypes::Virtual_Guest& g = *found;
  std::optional<datatypes::Virtual_DedicatedHost> host;
  if (g.dedicatedHost && g.dedicatedHost->id) {
    auto read = VirtualServerManager->GetDedicatedHost(*g.dedicatedHost->id);
    if (!read) {
      return errs::Fail(frame::Failure("Failed to get virtual server {{.VsID}} dedicated host: {{.HostID}}.\n",
                                       text::Map{{"VsID", *id}, {"HostID", *g.dedicatedHost->id}}, read.error()));
    }
    host = std::move(*read);
  }

  auto table = UI->Table({T("Name"), T("Value")});
  table->Add({T("ID"), FormatIntPointer(g.id)});
  table->Add({T("guid"), FormatStringPointer(g.globalIdentifier)});
  table->Add({T("hostname"), FormatStringPointer(g.hostname)});
  table->Add({T("domain"), FormatStringPointer(g.domain)});
  table->Add({T("fqdn"), FormatStringPointer(g.fullyQualifiedDomainName)});
  if (g.status) table->Add({T("status"), FormatStringPointer(g.status->name)});
  if (g.powerState) table->Add({T("state"), FormatStringPointer(g.powerState->name)});
  if (g.activeTransaction && g.activeTransaction->transactionStatus) {
    table->Add({T("active transation"), FormatStringPointer(g.activeTransaction->transactionStatus->name)});
  }
  if (g.datacenter) table->Add({T("datacenter"), FormatStringPointer(g.datacenter->name)});
  if (const auto* software = softwareDescription(g)) {
    table->Add({T("os"), FormatStringPointer(software->name)});
    table->Add({T("os version"), FormatStringPointer(software->version)});
  }
  table->Add({T("cpu cores"), FormatIntPointer(g.maxCpu)});
  table->Add({T("memory"), FormatIntPointer(g.maxMemory)});
  table->Add({T("public ip"), FormatStringPointer(g.primaryIpAddress)});
  table->Add({T("private ip"), FormatStringPointer(g.primaryBackendIpAddress)});
  table->Add({T("private network"), FormatBoolPointer(g.privateNetworkOnlyFlag)});
  table->Add({T("private cpu"), FormatBoolPointer(g.dedicatedAccountHostOnlyFlag)});
  table->Add({T("created"), FormatDVTimePointer(g.createDate)});
  table->Add({T("updated"), FormatDVTimePointer(g.modifyDate)});
  if (const auto* item = g.billingItem.get();
      item && item->orderItem && item->orderItem->order && item->orderItem->order->userRecord) {
    table->Add({T("owner"), FormatStringPointer(item->orderItem->order->userRecord->username)});
  }
  if (g.notes && !g.notes->empty()) table->Add({T("note"), *g.notes});
  if (g.tagReferences && !g.tagReferences->empty()) table->Add({T("tag"), TagRefsToString(*g.tagReferences)});
  if (g.networkVlans && !g.networkVlans->empty()) {
    Nested vlans({T("type"), T("number"), T("id")});
    for (const auto& vlan : *g.networkVlans) {
      vlans.Add({FormatStringPointer(vlan.networkSpace), FormatIntPointer(vlan.vlanNumber), FormatIntPointer(vlan.id)});
    }
    table->Add({"vlans", vlans.Text()});
  }
  if (g.networkComponents) {
    Nested groups({T("interface"), T("id"), T("name")});
    for (const auto& component : *g.networkComponents) {
      if (!component.securityGroupBindings) continue;
      // A component without a port number counts as public, as any port but 0 does.
      const std::string label = component.port.value_or(-1) == 0 ? T("private") : T("public");
      for (const auto& binding : *component.securityGroupBindings) {
        if (binding.securityGroup) {
          groups.Add(
              {label, FormatIntPointer(binding.securityGroup->id), FormatStringPointer(binding.securityGroup->name)});
        } else {
          groups.Add({label, "-", "-"});
        }
      }
    }
    if (!groups.Empty()) table->Add({T("security groups"), groups.Text()});
  }
  if (host) {
    Nested hostTable({T("id"), T("name")});
    hostTable.Add({FormatIntPointer(host->id), FormatStringPointer(host->name)});
    table->Add({T("dedicated host"), hostTable.Text()});
  }
  if (ctx.IsSet("passwords") && g.operatingSystem && g.operatingSystem->passwords &&
      !g.operatingSystem->passwords->empty()) {
    const auto* software = softwareDescription(g);
    const std::string name = software && software->name ? *software->name : "";
    Nested users({T("software"), T("username"), T("password")});
    for (const auto& entry : *g.operatingSystem->passwords) {
      users.Add({name, FormatStringPointer(entry.username), FormatStringPointer(entry.password)});
    }
    table->Add({"users", users.Text()});
  }
  // The rate shows whenever a billing item is there; it never needed the item's recurring fee.
  if (ctx.IsSet("price") && g.billingItem) table->Add({T("price rate"), priceRate(*g.billingItem)});
  table->Print();
  return {};
}

}  // namespace dravine::vs
