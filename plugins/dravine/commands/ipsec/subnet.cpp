// The subnet and address-translation commands of a tunnel context.
#include <charconv>

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/ipsec/common.hpp"
#include "plugins/dravine/commands/ipsec/ipsec.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::ipsec {
namespace {

using i18n::T;

bool knownType(const std::string& type) { return type == "internal" || type == "remote" || type == "service"; }

errs::Error typeUsage() {
  return Usage("Incorrect Usage: The subnet type has to be either internal, or remote or service.");
}

errs::Result<std::int64_t> translationID(const cliapp::Context& ctx) {
  return frame::ParseID(ctx.Args()[1], "Incorrect Usage: The translation ID has to be a positive integer.");
}

}  // namespace

std::optional<Network> ParseNetwork(std::string_view text) {
  const auto slash = text.find('/');
  if (slash == std::string_view::npos || slash == 0) return std::nullopt;
  std::string_view prefix = text.substr(slash + 1);
  prefix = prefix.substr(0, prefix.find('/'));
  Network network{std::string(text.substr(0, slash)), 0};
  if (!prefix.empty() && prefix.front() == '+') prefix.remove_prefix(1);
  const auto [end, ec] = std::from_chars(prefix.data(), prefix.data() + prefix.size(), network.Prefix);
  if (prefix.empty() || ec != std::errc() || end != prefix.data() + prefix.size()) return std::nullopt;
  return network;
}

errs::Result<> AddSubnetCommand::Run(cliapp::Context& ctx) const {
  auto id = ContextID(ctx, 1);
  if (!id) return std::unexpected(id.error());
  std::int64_t subnetId = ctx.Int("subnet-id");
  const std::string type = ctx.String("subnet-type");
  if (!knownType(type)) return errs::Fail(typeUsage());
  const std::string network = ctx.String("network");
  if (subnetId == 0 && network.empty()) {
    return errs::Fail(Usage("Incorrect Usage: Either -s|--subnet-id or -n|--network must be provided."));
  }
  if (subnetId == 0 && type != "remote") {
    return errs::Fail(Usage("Incorrect Usage: Unable to create {{.Type}} subnet.", text::Map{{"Type", type}}));
  }
  auto context = IPSECManager->GetTunnelContext(*id, "id,accountId");
  if (!context) {
    return errs::Fail(
        frame::Failure("Failed to get IPSec with ID {{.ID}}.\n", text::Map{{"ID", *id}}, context.error()));
  }
  if (subnetId == 0) {
    const auto parsed = ParseNetwork(network);
    if (!parsed) {
      return errs::Fail(
          Usage("Incorrect Usage: The network {{.Network}} has to be an address, a slash and a prefix length.",
                text::Map{{"Network", network}}));
    }
    auto created = IPSECManager->CreateRemoteSubnet(context->accountId.value_or(0), parsed->Address, parsed->Prefix);
    if (!created) {
      return errs::Fail(
          frame::Failure("Failed to create subnet with {{.ID}}.\n", text::Map{{"ID", network}}, created.error()));
    }
    subnetId = created->id.value_or(0);
    UI->Say(T("Created subnet {{.ID}}/{{.CIDR}} #{{.Identifier}}.",
              text::Map{{"ID", parsed->Address}, {"CIDR", parsed->Prefix}, {"Identifier", subnetId}}));
  }
  errs::Result<> added = type == "internal" ? IPSECManager->AddInternalSubnet(*id, subnetId)
                         : type == "remote" ? IPSECManager->AddRemoteSubnet(*id, subnetId)
                                            : IPSECManager->AddServiceSubnet(*id, subnetId);
  const text::Map values{{"Type", type}, {"ID", subnetId}, {"ContextID", *id}};
  if (!added) {
    return errs::Fail(
        frame::Failure("Failed to add {{.Type}} subnet #{{.ID}} to IPSec {{.ContextID}}.\n", values, added.error()));
  }
  frame::Succeed(*UI, "Added {{.Type}} subnet #{{.ID}} to IPSec {{.ContextID}}.", values);
  return {};
}

errs::Result<> RemoveSubnetCommand::Run(cliapp::Context& ctx) const {
  auto id = ContextID(ctx, 3);
  if (!id) return std::unexpected(id.error());
  auto subnetId = frame::ParseID(ctx.Args()[1], "Incorrect Usage: The subnet ID has to be a positive integer.");
  if (!subnetId) return std::unexpected(subnetId.error());
  const std::string type = ctx.Args()[2];
  if (!knownType(type)) return errs::Fail(typeUsage());
  if (auto context = IPSECManager->GetTunnelContext(*id, ""); !context) {
    return errs::Fail(
        frame::Failure("Failed to get IPSec with ID {{.ID}}.\n", text::Map{{"ID", *id}}, context.error()));
  }
  errs::Result<> removed = type == "internal" ? IPSECManager->RemoveInternalSubnet(*id, *subnetId)
                           : type == "remote" ? IPSECManager->RemoveRemoteSubnet(*id, *subnetId)
                                              : IPSECManager->RemoveServiceSubnet(*id, *subnetId);
  const text::Map values{{"Type", type}, {"ID", *subnetId}, {"ContextID", *id}};
  if (!removed) {
    return errs::Fail(frame::Failure("Failed to remove {{.Type}} subnet #{{.ID}} from IPSec {{.ContextID}}.\n", values,
                                     removed.error()));
  }
  frame::Succeed(*UI, "Removed {{.Type}} subnet #{{.ID}} from IPSec {{.ContextID}}.", values);
  return {};
}

errs::Result<> AddTranslationCommand::Run(cliapp::Context& ctx) const {
  auto id = ContextID(ctx, 1);
  if (!id) return std::unexpected(id.error());
  const std::string staticIP = ctx.String("static-ip");
  if (staticIP.empty()) return errs::Fail(Usage("Incorrect Usage: -s|--static-ip is required."));
  const std::string remoteIP = ctx.String("remote-ip");
  if (remoteIP.empty()) return errs::Fail(Usage("Incorrect Usage: -r|--remote-ip is required."));
  if (auto context = IPSECManager->GetTunnelContext(*id, ""); !context) {
    return errs::Fail(
        frame::Failure("Failed to get IPSec with ID {{.ID}}.\n", text::Map{{"ID", *id}}, context.error()));
  }
  auto created = IPSECManager->CreateTranslation(*id, staticIP, remoteIP, ctx.String("note"));
  if (!created) {
    return errs::Fail(frame::Failure("Failed to create translation for IPSec with ID {{.ID}}.\n",
                                     text::Map{{"ID", *id}}, created.error()));
  }
  UI->Ok();
  UI->Say(T("Created translation from {{.StaticIP}} to {{.RemoteIP}} #{{.ID}}.",
            text::Map{{"StaticIP", staticIP}, {"RemoteIP", remoteIP}, {"ID", created->id.value_or(0)}}));
  return {};
}

errs::Result<> RemoveTranslationCommand::Run(cliapp::Context& ctx) const {
  auto id = ContextID(ctx, 2);
  if (!id) return std::unexpected(id.error());
  auto translation = translationID(ctx);
  if (!translation) return std::unexpected(translation.error());
  const text::Map values{{"TransID", *translation}, {"ID", *id}};
  if (auto found = IPSECManager->GetTranslation(*id, *translation); !found) {
    return errs::Fail(
        frame::Failure("Failed to get translation with ID {{.TransID}} from IPSec {{.ID}}.", values, found.error()));
  }
  if (auto removed = IPSECManager->RemoveTranslation(*id, *translation); !removed) {
    return errs::Fail(frame::Failure("Failed to remove translation with ID {{.TransID}} from IPSec {{.ID}}.", values,
                                     removed.error()));
  }
  frame::Succeed(*UI, "Removed translation with ID {{.TransID}} from IPSec {{.ID}}.", values);
  return {};
}

errs::Result<> UpdateTranslationCommand::Run(cliapp::Context& ctx) const {
  auto id = ContextID(ctx, 2);
  if (!id) return std::unexpected(id.error());
  auto translation = translationID(ctx);
  if (!translation) return std::unexpected(translation.error());
  const text::Map values{{"TransID", *translation}, {"ID", *id}};
  if (auto found = IPSECManager->GetTranslation(*id, *translation); !found) {
    return errs::Fail(
        frame::Failure("Failed to get translation with ID {{.TransID}} in IPSec {{.ID}}.", values, found.error()));
  }
  auto updated = IPSECManager->UpdateTranslation(*id, *translation, ctx.String("static-ip"), ctx.String("remote-ip"),
                                                 ctx.String("note"));
  if (!updated) {
    return errs::Fail(
        frame::Failure("Failed to update translation with ID {{.TransID}} in IPSec {{.ID}}.", values, updated.error()));
  }
  frame::Succeed(*UI, "Updated translation with ID {{.TransID}} in IPSec {{.ID}}.", values);
  return {};
}

}  // namespace dravine::ipsec
