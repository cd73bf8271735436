// The `dv firewall` commands.
#include "plugins/dravine/commands/firewall/firewall.hpp"

#include <string>
#include <vector>

#include "plugins/dravine/commands/firewall/rulefile.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::firewall {
namespace {

/// The argument count and the identifier of the one argument; a rejected identifier is exit code 1.
errs::Result<std::pair<std::string, std::int64_t>> Identifier(const cliapp::Context& ctx,
                                                              managers::FirewallManager& manager) {
  if (auto counted = frame::RequireArgs(ctx, 1); !counted) return std::unexpected(counted.error());
  auto parsed = manager.ParseFirewallID(ctx.Args()[0]);
  if (!parsed) {
    return errs::Fail(frame::ExitError(
        i18n::T("Failed to parse firewall ID : {{.FirewallID}}.\n", text::Map{{"FirewallID", ctx.Args()[0]}}) +
            parsed.error().Text(),
        1));
  }
  return *parsed;
}

bool HasFirewallComponent(const datatypes::Network_Component_Firewall& component) {
  return component.status != std::optional<std::string>("no_edit");
}

template <class Rule>
void AddRuleRows(terminal::Table& table, const std::vector<Rule>& rules) {
  for (const Rule& rule : rules) {
    table.Add({utils::FormatIntPointer(rule.orderValue), utils::FormatStringPointer(rule.action),
               utils::FormatStringPointer(rule.protocol), utils::FormatStringPointer(rule.sourceIpAddress),
               utils::FormatStringPointer(rule.sourceIpSubnetMask),
               utils::FormatStringPointer(rule.destinationIpAddress) + ":" +
                   utils::FormatIntPointer(rule.destinationPortRangeStart) + "-" +
                   utils::FormatIntPointer(rule.destinationPortRangeEnd),
               utils::FormatStringPointer(rule.destinationIpSubnetMask)});
  }
}

}  // namespace

errs::Result<> ListCommand::Run(cliapp::Context&) const {
  auto table = UI->Table({i18n::T("firewall id"), i18n::T("type"), i18n::T("features"), i18n::T("server/vlan id")});
  auto vlans = FirewallManager->GetFirewalls();
  if (!vlans) return errs::Fail(frame::Failure("Failed to get firewalls on your account.\n", {}, vlans.error()));
  for (const auto& vlan : *vlans) {
    if (!vlan.networkVlanFirewall || vlan.dedicatedFirewallFlag.value_or(0) == 0) continue;
    table->Add({"vlan:" + utils::FormatIntPointer(vlan.networkVlanFirewall->id), "VLAN - dedicated",
                vlan.highAvailabilityFirewallFlag.value_or(false) ? "HA" : "-", utils::FormatIntPointer(vlan.id)});
  }
  for (const auto& vlan : *vlans) {
    if (vlan.dedicatedFirewallFlag.value_or(0) == 1) continue;
    if (vlan.firewallGuestNetworkComponents) {
      for (const auto& component : *vlan.firewallGuestNetworkComponents) {
        if (!HasFirewallComponent(component)) continue;
        const std::optional<std::int64_t> guest =
            component.guestNetworkComponent ? component.guestNetworkComponent->guestId : std::nullopt;
        table->Add({"vs:" + utils::FormatIntPointer(component.id), "Virtual Server - standard", "-",
                    utils::FormatIntPointer(guest)});
      }
    }
    if (vlan.firewallNetworkComponents) {
      for (const auto& component : *vlan.firewallNetworkComponents) {
        if (!HasFirewallComponent(component)) continue;
        std::optional<std::int64_t> hardware;
        if (component.networkComponent && component.networkComponent->downlinkComponent) {
          hardware = component.networkComponent->downlinkComponent->hardwareId;
        }
        table->Add({"server:" + utils::FormatIntPointer(component.id), "Hardware Server - standard", "-",
                    utils::FormatIntPointer(hardware)});
      }
    }
  }
  table->Print();
  return {};
}

errs::Result<> DetailCommand::Run(cliapp::Context& ctx) const {
  auto parsed = Identifier(ctx, *FirewallManager);
  if (!parsed) return std::unexpected(parsed.error());
  const auto& [type, id] = *parsed;
  auto table = UI->Table({"#", i18n::T("action"), i18n::T("protocol"), i18n::T("src_ip"), i18n::T("src_mask"),
                          i18n::T("dest"), i18n::T("dest_mask")});
  if (type == "vlan") {
    auto rules = FirewallManager->GetDedicatedFirewallRules(id);
    if (!rules) return errs::Fail(frame::Failure("Failed to get dedicated firewall rules.\n", {}, rules.error()));
    AddRuleRows(*table, *rules);
  } else {
    auto rules = FirewallManager->GetStandardFirewallRules(id);
    if (!rules) return errs::Fail(frame::Failure("Failed to get standard firewall rules.\n", {}, rules.error()));
    AddRuleRows(*table, *rules);
  }
  table->Print();
  return {};
}

errs::Result<> AddCommand::Run(cliapp::Context& ctx) const {
  if (auto counted = frame::RequireArgs(ctx, 1); !counted) return std::unexpected(counted.error());
  if (!ctx.IsSet("type")) return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: [--type] is required."), 1));
  auto target = frame::ParseID(ctx.Args()[0], "Incorrect Usage: The target ID has to be a positive integer.");
  if (!target) return std::unexpected(target.error());
  const std::string type = ctx.String("type");
  const bool ha = ctx.IsSet("high-availability");
  errs::Result<std::vector<datatypes::Product_Item>> items = std::vector<datatypes::Product_Item>();
  if (type == "vlan") {
    items = FirewallManager->GetDedicatedPackage(ha);
  } else if (type == "vs" || type == "hardware") {
    items = FirewallManager->GetStandardPackage(*target, type == "vs");
  }
  if (!items) {
    return errs::Fail(frame::Failure("Failed to get package for {{.Type}} firewall.\n", text::Map{{"Type", type}},
                                     items.error()));
  }
  if (items->empty()) return errs::Fail(frame::ExitError(i18n::T("Failed to find package for firewall."), 2));
  const datatypes::Product_Item& item = items->front();
  std::optional<datatypes::Float64> fee;
  if (item.prices && !item.prices->empty()) fee = item.prices->front().recurringFee;
  UI->Say("Product: %s", {utils::FormatStringPointer(item.description)});
  UI->Say("Price: $%s monthly", {utils::FormatDVFloatPointerToFloat(fee)});
  auto goOn = frame::ConfirmUnlessForced(ctx, *UI, "This action  will incur charges on your account. Continue?");
  if (!goOn || !*goOn) return goOn ? errs::Result<>() : std::unexpected(goOn.error());
  auto receipt = type == "vlan" ? FirewallManager->AddVlanFirewall(*target, ha)
                                : FirewallManager->AddStandardFirewall(*target, type == "vs");
  if (!receipt) return errs::Fail(frame::Failure("Failed to create firewall.\n", {}, receipt.error()));
  frame::Succeed(*UI, "Order {{.ID}} was placed to create a firewall.",
                 frame::IDValues("ID", receipt->orderId.value_or(0)));
  return {};
}

errs::Result<> CancelCommand::Run(cliapp::Context& ctx) const {
  auto parsed = Identifier(ctx, *FirewallManager);
  if (!parsed) return std::unexpected(parsed.error());
  const auto& [type, id] = *parsed;
  const text::Value values = text::Map{{"ID", ctx.Args()[0]}};
  auto goOn = frame::ConfirmUnlessForced(
      ctx, *UI, "This action will cancel the firewall {{.ID}} from your account. Continue?", values);
  if (!goOn || !*goOn) return goOn ? errs::Result<>() : std::unexpected(goOn.error());
  if (auto cancelled = FirewallManager->CancelFirewall(id, type == "vlan"); !cancelled) {
    const std::string_view message =
        frame::IsNotFound(cancelled.error()) ? "Unable to find firewall with ID: {{.ID}}" : "Failed to cancel firewall: {{.ID}}";
    return errs::Fail(frame::Failure(message, values, cancelled.error()));
  }
  frame::Succeed(*UI, "Firewall {{.ID}} is being cancelled!", values);
  return {};
}

errs::Result<> EditCommand::Run(cliapp::Context& ctx) const {
  auto parsed = Identifier(ctx, *FirewallManager);
  if (!parsed) return std::unexpected(parsed.error());
  const auto& [type, id] = *parsed;
  const bool dedicated = type == "vlan";
  const text::Value values = frame::IDValues("FirewallID", id);
  errs::Result<std::unique_ptr<RulesFile>> file = std::unique_ptr<RulesFile>();
  if (dedicated) {
    auto rules = FirewallManager->GetDedicatedFirewallRules(id);
    if (!rules) {
      return errs::Fail(frame::Failure("Failed to get dedicated firewall rules for {{.FirewallID}}.\n", values,
                                       rules.error()));
    }
    file = OpenEditorForVlanRules(*rules, *Launcher);
    if (!file) {
      return errs::Fail(frame::Failure("Failed to open editor for vlan rules: {{.FirewallID}}.\n", values, file.error()));
    }
  } else {
    auto rules = FirewallManager->GetStandardFirewallRules(id);
    if (!rules) {
      return errs::Fail(frame::Failure("Failed to get standard firewall rules for {{.FirewallID}}.\n", values,
                                       rules.error()));
    }
    file = OpenEditorForComponentRules(*rules, *Launcher);
    if (!file) {
      return errs::Fail(
          frame::Failure("Failed to open editor for component rules:  {{.FirewallID}}.\n", values, file.error()));
    }
  }
  auto read = (*file)->Read();
  if (!read) return errs::Fail(read.error());
  const std::string& text = *read;
  UI->Say(text);
  auto goOn = frame::Confirm(*UI, "Would you like to submit the rules. Continue?");
  if (!goOn || !*goOn) return goOn ? errs::Result<>() : std::unexpected(goOn.error());
  if (dedicated) {
    auto rules = ParseVlanRulefile(text);
    if (!rules) return errs::Fail(frame::Failure("Failed to parse vlan rule file.\n", {}, rules.error()));
    if (auto sent = FirewallManager->EditDedicatedFirewallRules(id, *rules); !sent) {
      return errs::Fail(frame::Failure("Failed to edit dedicated firewall rules.\n", {}, sent.error()));
    }
  } else {
    auto rules = ParseComponentRulefile(text);
    if (!rules) return errs::Fail(frame::Failure("Failed to parse component rule file.\n", {}, rules.error()));
    if (auto sent = FirewallManager->EditStandardFirewallRules(id, *rules); !sent) {
      return errs::Fail(frame::Failure("Failed to edit standard firewall rules.\n", {}, sent.error()));
    }
  }
  frame::Succeed(*UI, "Firewall {{.FirewallID}} was updated.", values);
  return {};
}

}  // namespace dravine::firewall
