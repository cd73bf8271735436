// The security-group rule commands: rule-add, rule-edit, rule-list, rule-remove.
#include <string>

#include "common/text/strings.hpp"
#include "infra/datatypes/records/network.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/frame/network.hpp"
#include "plugins/dravine/commands/securitygroup/common.hpp"
#include "plugins/dravine/commands/securitygroup/securitygroup.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/managers/network.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::securitygroup {
namespace {

using i18n::T;

errs::Error usage(const std::string& message) { return frame::ExitError(message, 1); }

std::string directionMessage() { return T("Incorrect Usage: -d|--direction has to be either egress or ingress."); }
std::string etherTypeMessage() { return T("Incorrect Usage: -e|--ether-type has to be either IPv4 or IPv6."); }
std::string protocolMessage() { return T("Incorrect Usage: Options for -p|--protocol are: icmp,tcp,udp"); }

bool validDirection(const std::string& direction) { return direction == "egress" || direction == "ingress"; }
bool validEtherType(const std::string& etherType) { return etherType == "IPv4" || etherType == "IPv6"; }
bool validProtocol(const std::string& protocol) { return protocol == "icmp" || protocol == "tcp" || protocol == "udp"; }

RuleOptions readRuleOptions(const cliapp::Context& ctx) {
  return RuleOptions{.direction = ctx.String("direction"),
                     .directionSet = ctx.IsSet("direction"),
                     .etherType = ctx.String("ether-type"),
                     .etherTypeSet = ctx.IsSet("ether-type"),
                     .protocol = ctx.String("protocol"),
                     .protocolSet = ctx.IsSet("protocol"),
                     .portMax = ctx.Int("port-max"),
                     .portMin = ctx.Int("port-min")};
}

// The group id and the rule id of a two-argument command.
errs::Result<std::pair<std::int64_t, std::int64_t>> groupAndRule(const cliapp::Context& ctx) {
  auto group = GroupId(ctx, 2);
  if (!group) return std::unexpected(group.error());
  auto rule =
      frame::ParseID(ctx.Args()[1], "Incorrect Usage: The security group rule ID has to be a positive integer.");
  if (!rule) return std::unexpected(rule.error());
  return std::pair{*group, *rule};
}

}  // namespace

errs::Result<RuleOptions> CheckRuleAdd(RuleOptions options) {
  if (!validDirection(options.direction)) return errs::Fail(directionMessage());
  if (!options.etherTypeSet) options.etherType = "IPv4";
  if (!validEtherType(options.etherType)) return errs::Fail(etherTypeMessage());
  if (options.portMax > 0 || options.portMin > 0) {
    if (options.protocol.empty()) {
      return errs::Fail(T("Incorrect Usage: -p|--protocal must be set when -M or -m is specified."));
    }
    options.protocol = text::ToLowerASCII(options.protocol);
    if (!validProtocol(options.protocol)) return errs::Fail(protocolMessage());
  }
  return options;
}

errs::Result<> CheckRuleEdit(const RuleOptions& options) {
  if (options.directionSet && !validDirection(options.direction)) return errs::Fail(directionMessage());
  if (options.etherTypeSet && !validEtherType(options.etherType)) return errs::Fail(etherTypeMessage());
  if (options.protocolSet && !validProtocol(options.protocol)) return errs::Fail(protocolMessage());
  return {};
}

errs::Result<> RuleAddCommand::Run(cliapp::Context& ctx) const {
  auto id = GroupId(ctx, 1);
  if (!id) return std::unexpected(id.error());
  auto rule = CheckRuleAdd(readRuleOptions(ctx));
  if (!rule) return errs::Fail(usage(rule.error().Text()));
  const text::Map values{{"GroupID", *id}};
  auto added =
      NetworkManager->AddSecurityGroupRule(*id, ctx.String("remote-ip"), ctx.Int("remote-group"), rule->direction,
                                           rule->etherType, rule->portMax, rule->portMin, rule->protocol);
  if (!added)
    return errs::Fail(frame::Failure("Failed to add rule to security group {{.GroupID}}.\n", values, added.error()));
  frame::Succeed(*UI, "Rule is added to security group {{.GroupID}}.", values);
  return {};
}

errs::Result<> RuleEditCommand::Run(cliapp::Context& ctx) const {
  auto ids = groupAndRule(ctx);
  if (!ids) return std::unexpected(ids.error());
  const auto rule = readRuleOptions(ctx);
  if (auto checked = CheckRuleEdit(rule); !checked) return errs::Fail(usage(checked.error().Text()));
  const auto [group, ruleId] = *ids;
  const text::Map values{{"GroupID", group}, {"RuleId", ruleId}};
  if (auto edited = NetworkManager->EditSecurityGroupRule(group, ruleId, ctx.String("remote-ip"),
                                                          ctx.Int("remote-group"), rule.direction, rule.etherType,
                                                          rule.portMax, rule.portMin, rule.protocol);
      !edited) {
    return errs::Fail(
        frame::Failure("Failed to edit rule {{.RuleId}} in security group {{.GroupID}}.\n", values, edited.error()));
  }
  frame::Succeed(*UI, "Rule {{.RuleId}} in security group {{.GroupID}} is updated.", values);
  return {};
}

errs::Result<> RuleListCommand::Run(cliapp::Context& ctx) const {
  auto id = GroupId(ctx, 1);
  if (!id) return std::unexpected(id.error());
  const std::string sortby = ctx.String("sortby");
  if (!sortby.empty() && sortby != "id" && sortby != "remoteIp" && sortby != "remoteGroupId" && sortby != "direction" &&
      sortby != "ethertype" && sortby != "portRangeMin" && sortby != "portRangeMax" && sortby != "protocol") {
    return errs::Fail(
        usage(T("Incorrect Usage: --sortby {{.Column}} is not supported.", text::Map{{"Column", sortby}})));
  }
  const text::Map values{{"GroupID", *id}};
  auto rules = NetworkManager->ListSecurityGroupRules(*id);
  if (!rules) {
    return errs::Fail(frame::Failure("Failed to get rules of security group {{.GroupID}}.\n", values, rules.error()));
  }
  if (rules->empty()) {
    UI->Say(T("No rules are found for security group {{.GroupID}}.", values));
    return {};
  }
  utils::SortByColumn<utils::Listing::Rules>(*rules, sortby.empty() ? std::string_view("id") : sortby);
  auto table = UI->Table({T("ID"), T("Remote IP"), T("Remote Group ID"), T("Direction"), T("Ether Type"),
                          T("Port Range Min"), T("Port Range Max"), T("Protocol")});
  for (const auto& rule : *rules) {
    table->Add({utils::FormatIntPointer(rule.id), utils::FormatStringPointer(rule.remoteIp),
                utils::FormatIntPointer(rule.remoteGroupId), utils::FormatStringPointer(rule.direction),
                utils::FormatStringPointer(rule.ethertype), utils::FormatIntPointer(rule.portRangeMin),
                utils::FormatIntPointer(rule.portRangeMax), utils::FormatStringPointer(rule.protocol)});
  }
  table->Print();
  return {};
}

errs::Result<> RuleRemoveCommand::Run(cliapp::Context& ctx) const {
  auto ids = groupAndRule(ctx);
  if (!ids) return std::unexpected(ids.error());
  const auto [group, ruleId] = *ids;
  auto go = frame::ConfirmUnlessForced(
      ctx, *UI, "This will remove rule {{.RuleId}} in security group {{.GroupId}} and cannot be undone. Continue?",
      text::Map{{"RuleId", ruleId}, {"GroupId", group}});
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};
  const text::Map values{{"GroupID", group}, {"RuleId", ruleId}};
  if (auto removed = NetworkManager->RemoveSecurityGroupRule(group, ruleId); !removed) {
    return errs::Fail(
        frame::Failure("Failed to remove rule {{.RuleId}} in security group {{.GroupID}}.\n", values, removed.error()));
  }
  frame::Succeed(*UI, "Rule {{.RuleId}} in security group {{.GroupID}} is removed.", values);
  return {};
}

}  // namespace dravine::securitygroup
