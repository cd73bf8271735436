// The commands on whole tunnel contexts: list, detail, order, cancel, config and update.
#include <algorithm>
#include <array>
#include <sstream>

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/ipsec/common.hpp"
#include "plugins/dravine/commands/ipsec/ipsec.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"
#include "terminal/table.hpp"

namespace dravine::ipsec {
namespace {

using i18n::T;
using utils::FormatDVTimePointer;
using utils::FormatIntPointer;
using utils::FormatStringPointer;

struct Section {
  const char* code;
  const char* mask;
  const char* title;
};
constexpr std::array<Section, 5> kSections = {{
    {"at", ",addressTranslations[internalIpAddressRecord[ipAddress],customerIpAddressRecord[ipAddress]]",
     "Address Translations"},
    {"is", ",internalSubnets", "Internal Subnets"},
    {"rs", ",customerSubnets", "Remote Subnets"},
    {"sr", ",staticRouteSubnets", "Static Subnets"},
    {"ss", ",serviceSubnets", "Service Subnets"},
}};

constexpr const char* kDetailMask =
    "id,accountId,advancedConfigurationFlag,createDate,customerPeerIpAddress,modifyDate,name,friendlyName,"
    "internalPeerIpAddress,phaseOneAuthentication,phaseOneDiffieHellmanGroup,phaseOneEncryption,phaseOneKeylife,"
    "phaseTwoAuthentication,phaseTwoDiffieHellmanGroup,phaseTwoEncryption,phaseTwoKeylife,"
    "phaseTwoPerfectForwardSecrecy,presharedKey";

const Section& sectionOf(const std::string& code) {
  return *std::find_if(kSections.begin(), kSections.end(), [&](const Section& s) { return code == s.code; });
}

// A nested table printed into a buffer: the cell text of one section.
template <class Rows>
std::string nestedTable(const std::vector<std::string>& headers, const Rows& rows) {
  std::ostringstream buffer;
  auto table = terminal::NewTable(buffer, headers);
  for (const auto& row : rows) table->Add(row);
  table->Print();
  return buffer.str();
}

std::vector<std::string> subnetHeaders() { return {T("ID"), T("Network identifier"), T("CIDR"), T("Note")}; }

std::string translationsCell(const std::vector<managers::Translation>& translations) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& t : translations) {
    const auto* internal = t.internalIpAddressRecord.get();
    const auto* customer = t.customerIpAddressRecord.get();
    rows.push_back({FormatIntPointer(t.id), internal ? FormatStringPointer(internal->ipAddress) : "-",
                    FormatIntPointer(t.internalIpAddressId), customer ? FormatStringPointer(customer->ipAddress) : "-",
                    FormatIntPointer(t.customerIpAddressId), FormatStringPointer(t.notes)});
  }
  return nestedTable({T("ID"), T("Static IP address"), T("Static IP address ID"), T("Remote IP address"),
                      T("Remote IP address ID"), T("Note")},
                     rows);
}

std::string subnetsCell(const std::vector<datatypes::Network_Subnet>& subnets) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& s : subnets) {
    rows.push_back({FormatIntPointer(s.id), FormatStringPointer(s.networkIdentifier), FormatIntPointer(s.cidr),
                    FormatStringPointer(s.note)});
  }
  return nestedTable(subnetHeaders(), rows);
}

std::string customerSubnetsCell(const std::vector<datatypes::Network_Customer_Subnet>& subnets) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& s : subnets) {
    rows.push_back({FormatIntPointer(s.id), FormatStringPointer(s.networkIdentifier), FormatIntPointer(s.cidr), ""});
  }
  return nestedTable(subnetHeaders(), rows);
}

// "None" for an absent or empty list, else the list's nested table.
template <class List, class Print>
std::string sectionCell(const List& list, Print print) {
  if (!list || list->empty()) return T("None");
  return print(*list);
}

std::string sectionValue(const managers::TunnelContext& c, const std::string& code) {
  if (code == "at") return sectionCell(c.addressTranslations, translationsCell);
  if (code == "is") return sectionCell(c.internalSubnets, subnetsCell);
  if (code == "rs") return sectionCell(c.customerSubnets, customerSubnetsCell);
  if (code == "sr") return sectionCell(c.staticRouteSubnets, subnetsCell);
  return sectionCell(c.serviceSubnets, subnetsCell);
}

void printTunnelContext(terminal::Table& table, const managers::TunnelContext& c) {
  table.Add({T("ID"), FormatIntPointer(c.id)});
  table.Add({T("Name"), FormatStringPointer(c.name)});
  table.Add({T("Friendly name"), FormatStringPointer(c.friendlyName)});
  table.Add({T("Internal peer IP address"), FormatStringPointer(c.internalPeerIpAddress)});
  table.Add({T("Remote peer IP address"), FormatStringPointer(c.customerPeerIpAddress)});
  table.Add({T("Advanced configuration flag"), FormatIntPointer(c.advancedConfigurationFlag)});
  // The key itself is never shown.
  table.Add({T("Preshared key"), c.presharedKey ? "******" : "-"});
  table.Add({T("Phase 1 authentication"), FormatStringPointer(c.phaseOneAuthentication)});
  table.Add({T("Phase 1 diffie hellman group"), FormatIntPointer(c.phaseOneDiffieHellmanGroup)});
  table.Add({T("Phase 1 encryption"), FormatStringPointer(c.phaseOneEncryption)});
  table.Add({T("Phase 1 key life"), FormatIntPointer(c.phaseOneKeylife)});
  table.Add({T("Phase 2 authentication"), FormatStringPointer(c.phaseTwoAuthentication)});
  table.Add({T("Phase 2 diffie hellman group"), FormatIntPointer(c.phaseTwoDiffieHellmanGroup)});
  table.Add({T("Phase 2 encryption"), FormatStringPointer(c.phaseTwoEncryption)});
  table.Add({T("Phase 2 key life"), FormatIntPointer(c.phaseTwoKeylife)});
  table.Add({T("Phase 2 perfect forward secrecy"), FormatIntPointer(c.phaseTwoPerfectForwardSecrecy)});
  table.Add({T("Created"), FormatDVTimePointer(c.createDate)});
  table.Add({T("Modified"), FormatDVTimePointer(c.modifyDate)});
}

// The update checks: a given flag outside its accepted values is a usage error.
std::optional<errs::Error> checkUpdateFlags(const cliapp::Context& ctx) {
  const std::vector<std::string> auths = {"MD5", "SHA1", "SHA256"};
  const std::vector<std::string> cryptos = {"DES", "3DES", "AES128", "AES192", "AES256"};
  const std::vector<std::int64_t> groups = {0, 1, 2, 5};
  auto textIn = [&](const char* flag, const std::vector<std::string>& allowed) {
    return !ctx.IsSet(flag) || utils::StringInSlice(ctx.String(flag), allowed) >= 0;
  };
  auto intIn = [&](const char* flag, const std::vector<std::int64_t>& allowed) {
    return !ctx.IsSet(flag) || utils::IntInSlice(ctx.Int(flag), allowed) >= 0;
  };
  auto lifeIn = [&](const char* flag) { return !ctx.IsSet(flag) || (ctx.Int(flag) >= 120 && ctx.Int(flag) <= 172800); };
  if (!textIn("phase1-auth", auths)) {
    return Usage("Incorrect Usage: -a|--phase1-auth must be either MD5 or SHA1 or SHA256.");
  }
  if (!textIn("phase1-crypto", cryptos)) {
    return Usage("Incorrect Usage: -c|--phase1-crypto must be either DES or 3DES or AES128 or AES192 or AES256.");
  }
  if (!intIn("phase1-dh", groups)) return Usage("Incorrect Usage: -d|--phase1-dh must be either 0 or 1 or 2 or 5.");
  if (!lifeIn("phase1-key-ttl")) return Usage("Incorrect Usage: -t|--phase1-key-ttl must be in range 120-172800.");
  if (!textIn("phase2-auth", auths)) {
    return Usage("Incorrect Usage: -u|--phase2-auth must be either MD5 or SHA1 or SHA256.");
  }
  if (!textIn("phase2-crypto", cryptos)) {
    return Usage("Incorrect Usage: -y|--phase2-crypto must be either DES or 3DES or AES128 or AES192 or AES256.");
  }
  if (!intIn("phase2-dh", groups)) return Usage("Incorrect Usage: -e|--phase2-dh must be either 0 or 1 or 2 or 5.");
  if (!intIn("phase2-forward-secrecy", {0, 1})) {
    return Usage("Incorrect Usage: -f|--phase2-forward-secrecy must be either 0 or 1.");
  }
  if (!lifeIn("phase2-key-ttl")) return Usage("Incorrect Usage: -l|--phase2-key-ttl must be in range 120-172800.");
  return std::nullopt;
}

// A number flag as the manager takes it: absent unless given, so a given 0 is sent.
std::optional<std::int64_t> givenInt(const cliapp::Context& ctx, const char* flag) {
  if (!ctx.IsSet(flag)) return std::nullopt;
  return ctx.Int(flag);
}

}  // namespace

std::vector<std::string> IncludedSections(const std::vector<std::string>& codes) {
  std::vector<std::string> sections;
  for (const auto& s : kSections) {
    if (std::find(codes.begin(), codes.end(), s.code) != codes.end()) sections.emplace_back(s.code);
  }
  return sections;
}

std::string DetailMask(const std::vector<std::string>& sections) {
  std::string mask = kDetailMask;
  for (const auto& code : sections) mask += sectionOf(code).mask;
  return mask;
}

errs::Result<> ListCommand::Run(cliapp::Context& ctx) const {
  auto contexts = IPSECManager->GetTunnelContexts(ctx.Int("order"), "");
  if (!contexts) return errs::Fail(frame::Failure("Failed to get IPSec on your account.", {}, contexts.error()));
  if (contexts->empty()) {
    UI->Say(T("No IPSec was found."));
    return {};
  }
  auto table = UI->Table({T("ID"), T("Name"), T("FriendlyName"), T("Internal Peer IP Address"),
                          T("Customer Peer IP Address"), T("Created")});
  for (const auto& c : *contexts) {
    table->Add({FormatIntPointer(c.id), FormatStringPointer(c.name), FormatStringPointer(c.friendlyName),
                FormatStringPointer(c.internalPeerIpAddress), FormatStringPointer(c.customerPeerIpAddress),
                FormatDVTimePointer(c.createDate)});
  }
  table->Print();
  return {};
}

errs::Result<> DetailCommand::Run(cliapp::Context& ctx) const {
  auto id = ContextID(ctx, 1);
  if (!id) return std::unexpected(id.error());
  const auto sections = IncludedSections(ctx.StringSlice("include"));
  auto context = IPSECManager->GetTunnelContext(*id, DetailMask(sections));
  if (!context) {
    return errs::Fail(
        frame::Failure("Failed to get IPSec with ID {{.ID}}.\n", text::Map{{"ID", *id}}, context.error()));
  }
  auto table = UI->Table({T("Name"), T("Value")});
  printTunnelContext(*table, *context);
  for (const auto& code : sections) table->Add({T(sectionOf(code).title), sectionValue(*context, code)});
  table->Print();
  return {};
}

errs::Result<> OrderCommand::Run(cliapp::Context& ctx) const {
  const std::string datacenter = ctx.String("datacenter");
  if (datacenter.empty()) return errs::Fail(Usage("Incorrect Usage: -d|--datacenter is required."));
  auto receipt = IPSECManager->OrderTunnelContext(datacenter);
  if (!receipt) {
    return errs::Fail(frame::Failure("Failed to order IPSec.Please try again later.\n", {}, receipt.error()));
  }
  const text::Map values{{"OrderID", receipt->orderId.value_or(0)}, {"CommandName", Context->CLIName()}};
  frame::Succeed(*UI, "Order {{.OrderID}} was placed.", values);
  UI->Say(
      T("You may run '{{.CommandName}} dv ipsec list --order {{.OrderID}}' to find this IPSec VPN after it is ready.",
        values));
  return {};
}

errs::Result<> CancelCommand::Run(cliapp::Context& ctx) const {
  auto id = ContextID(ctx, 1);
  if (!id) return std::unexpected(id.error());
  const text::Map values{{"ContextID", *id}};
  auto go = frame::ConfirmUnlessForced(
      ctx, *UI, "This will cancel the IPSec: {{.ContextID}} and cannot be undone. Continue?", values);
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};
  if (auto done = IPSECManager->CancelTunnelContext(*id, ctx.Bool("immediate"), ctx.String("reason")); !done) {
    return errs::Fail(frame::Failure("Failed to cancel IPSec {{.ContextID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "IPSec {{.ContextID}} is cancelled.", values);
  return {};
}

errs::Result<> ConfigCommand::Run(cliapp::Context& ctx) const {
  auto id = ContextID(ctx, 1);
  if (!id) return std::unexpected(id.error());
  const text::Map values{{"ContextID", *id}};
  if (auto done = IPSECManager->ApplyConfiguration(*id); !done) {
    return errs::Fail(
        frame::Failure("Failed to enqueue configuration request for IPSec {{.ContextID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "Configuration request received for IPSec {{.ContextID}}.", values);
  return {};
}

errs::Result<> UpdateCommand::Run(cliapp::Context& ctx) const {
  auto id = ContextID(ctx, 1);
  if (!id) return std::unexpected(id.error());
  if (auto bad = checkUpdateFlags(ctx)) return errs::Fail(*bad);
  managers::TunnelSettings settings;
  settings.FriendlyName = ctx.String("name");
  settings.RemotePeer = ctx.String("remote-peer");
  settings.PresharedKey = ctx.String("preshared-key");
  settings.PhaseOneAuthentication = ctx.String("phase1-auth");
  settings.PhaseOneEncryption = ctx.String("phase1-crypto");
  settings.PhaseOneDiffieHellmanGroup = givenInt(ctx, "phase1-dh");
  settings.PhaseOneKeylife = givenInt(ctx, "phase1-key-ttl");
  settings.PhaseTwoAuthentication = ctx.String("phase2-auth");
  settings.PhaseTwoEncryption = ctx.String("phase2-crypto");
  settings.PhaseTwoDiffieHellmanGroup = givenInt(ctx, "phase2-dh");
  settings.PhaseTwoPerfectForwardSecrecy = givenInt(ctx, "phase2-forward-secrecy");
  settings.PhaseTwoKeylife = givenInt(ctx, "phase2-key-ttl");
  const text::Map values{{"ContextID", *id}};
  if (auto updated = IPSECManager->UpdateTunnelContext(*id, settings); !updated) {
    return errs::Fail(frame::Failure("Failed to update IPSec {{.ContextID}}.\n", values, updated.error()));
  }
  frame::Succeed(*UI, "Updated IPSec {{.ContextID}}.", values);
  return {};
}

}  // namespace dravine::ipsec
