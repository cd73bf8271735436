// The security-group commands: list, detail, create, edit, delete.
#include <string>
#include <vector>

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

}  // namespace

// Lists, shows, creates, edits and deletes security groups through the NetworkManager, and defines
// the two helpers that common.hpp offers to the other commands of this folder. The commands on one
// group start with GroupId, which checks the number of arguments before it reads the first, so a
// usage error returns before any request. Results are printed as tables, and the detail view nests
// one table for rules and one for servers inside its own.
errs::Result<std::int64_t> GroupId(const cliapp::Context& ctx, std::size_t count) {
  // The wording knows just one and two arguments, so a command that takes another number needs a
  // further case here.
  const std::string_view countUsage = count == 1 ? "Incorrect Usage: This command requires one argument."
                                                 : "Incorrect Usage: This command requires two arguments.";
  if (auto ok = frame::RequireArgs(ctx, count, countUsage); !ok) return std::unexpected(ok.error());
  return frame::ParseID(ctx.Args()[0], "Incorrect Usage: The security group ID has to be a positive integer.");
}

std::pair<std::string, std::string> InterfaceCells(const datatypes::Virtual_Guest_Network_Component& component,
                                                   const datatypes::Virtual_Guest& guest) {
  // The port has to be present before it is compared, as reading an empty optional is undefined.
  // Port 0 gives the private pair; port 1 and a missing port both fall through to the public one.
  if (component.port && *component.port == 0) {
    return {T("private"), utils::FormatStringPointer(guest.primaryBackendIpAddress)};
  }
  return {T("public"), utils::FormatStringPointer(guest.primaryIpAddress)};
}

errs::Result<> ListCommand::Run(cliapp::Context& ctx) const {
  std::string sortby;
  if (ctx.IsSet("sortby")) {
    // Lowering the case first makes "Created" as good as "created". An empty --sortby that was
    // given is refused here, since it matches none of the four names; only leaving the flag out
    // gives the default order.
    sortby = text::ToLowerASCII(ctx.String("sortby"));
    if (sortby != "id" && sortby != "name" && sortby != "description" && sortby != "created") {
      return errs::Fail(
          frame::ExitError(T("Incorrect Usage: Options for --sortby are: id,name,description,created"), 1));
    }
  }
  auto groups = NetworkManager->ListSecurityGroups();
  if (!groups) return errs::Fail(frame::Failure("Failed to get security groups.\n", {}, groups.error()));
  // An account without groups is a success with a message in place of an empty table.
  if (groups->empty()) {
    UI->Say(T("No security groups are found."));
    return {};
  }
  // The default column is id. Spelling it as a string_view makes both branches views, so sortby is
  // viewed and not copied, and it lives past the call.
  utils::SortByColumn<utils::Listing::Groups>(*groups, sortby.empty() ? std::string_view("id") : sortby);
  auto table = UI->Table({T("ID"), T("Name"), T("Description"), T("Created")});
  for (const auto& group : *groups) {
    table->Add({utils::FormatIntPointer(group.id), utils::FormatStringPointer(group.name),
                utils::FormatStringPointer(group.description), utils::FormatDVTimePointer(group.createDate)});
  }
  table->Print();
  return {};
}

errs::Result<> DetailCommand::Run(cliapp::Context& ctx) const {
  auto id = GroupId(ctx, 1);
  if (!id) return std::unexpected(id.error());
  auto group = NetworkManager->GetSecurityGroup(*id, "");
  if (!group) {
    return errs::Fail(frame::Failure("Failed to get security group {{.ID}}.\n", text::Map{{"ID", *id}}, group.error()));
  }

  // Rules and servers are gathered as rows of text first, because each set becomes a single cell
  // of the outer table.
  std::vector<std::vector<std::string>> rules;
  if (group->rules) {
    for (const auto& rule : *group->rules) {
      // These eight cells have to stay in the order of the eight headings given to the nested
      // table below; nothing else ties a value to its column.
      rules.push_back({utils::FormatIntPointer(rule.id), utils::FormatStringPointer(rule.remoteIp),
                       utils::FormatIntPointer(rule.remoteGroupId), utils::FormatStringPointer(rule.direction),
                       utils::FormatStringPointer(rule.ethertype), utils::FormatIntPointer(rule.portRangeMin),
                       utils::FormatIntPointer(rule.portRangeMax), utils::FormatStringPointer(rule.protocol)});
    }
  }
  std::vector<std::vector<std::string>> servers;
  if (group->networkComponentBindings) {
    for (const auto& binding : *group->networkComponentBindings) {
      // A binding may lack its component, and a component its server. Both pointers are checked
      // before InterfaceCells gets references to them, and a binding without a server adds no row.
      const auto* component = binding.networkComponent.get();
      const auto* guest = component == nullptr ? nullptr : component->guest.get();
      if (guest == nullptr) continue;
      auto [interfaceName, address] = InterfaceCells(*component, *guest);
      servers.push_back(
          {utils::FormatIntPointer(guest->id), utils::FormatStringPointer(guest->hostname), interfaceName, address});
    }
  }

  auto table = UI->Table({T("Name"), T("Value")});
  table->Add({T("ID"), utils::FormatIntPointer(group->id)});
  table->Add({T("Name"), utils::FormatStringPointer(group->name)});
  table->Add({T("Description"), utils::FormatStringPointer(group->description)});
  // A group without rules still gets this row, with headings and no entries; the same goes for the
  // servers.
  table->Add({T("Rules"), frame::NestedTable({T("ID"), T("Remote IP"), T("Remote Group ID"), T("Direction"),
                                              T("Ether Type"), T("Port Range Min"), T("Port Range Max"), T("Protocol")},
                                             rules)});
  table->Add({T("Servers"), frame::NestedTable({T("ID"), T("Hostname"), T("Interface"), T("IP address")}, servers)});
  table->Print();
  return {};
}

// The name is not checked here and goes to the manager as given. A failure message shows the name
// asked for, while the table shows the record that came back, including its new id and creation
// time.
errs::Result<> CreateCommand::Run(cliapp::Context& ctx) const {
  const std::string name = ctx.String("name");
  auto group = NetworkManager->CreateSecurityGroup(name, ctx.String("description"));
  if (!group) {
    return errs::Fail(frame::Failure("Failed to create security group with name {{.Name}}.\n",
                                     text::Map{{"Name", name}}, group.error()));
  }
  auto table = UI->Table({T("Name"), T("Value")});
  table->Add({T("ID"), utils::FormatIntPointer(group->id)});
  table->Add({T("Name"), utils::FormatStringPointer(group->name)});
  table->Add({T("Description"), utils::FormatStringPointer(group->description)});
  table->Add({T("Created"), utils::FormatDVTimePointer(group->createDate)});
  table->Print();
  return {};
}

errs::Result<> EditCommand::Run(cliapp::Context& ctx) const {
  auto id = GroupId(ctx, 1);
  if (!id) return std::unexpected(id.error());
  // The same values fill the failure and the success message, so both name the same group.
  const text::Map values{{"ID", *id}};
  // Name and description are both passed even when their flags were not given, so what an absent
  // one means is decided by the manager.
  if (auto edited = NetworkManager->EditSecurityGroup(*id, ctx.String("name"), ctx.String("description")); !edited) {
    return errs::Fail(frame::Failure("Failed to edit security group {{.ID}}.\n", values, edited.error()));
  }
  frame::Succeed(*UI, "Security group {{.ID}} is updated.", values);
  return {};
}

errs::Result<> DeleteCommand::Run(cliapp::Context& ctx) const {
  auto id = GroupId(ctx, 1);
  if (!id) return std::unexpected(id.error());
  const text::Map values{{"ID", *id}};
  // The question comes after the id is parsed, so a bad argument never leads to a prompt, and
  // before the request, so nothing is deleted until the user agrees or the command is forced.
  auto go = frame::ConfirmUnlessForced(
      ctx, *UI, "This will delete security group {{.ID}} and cannot be undone. Continue?", values);
  if (!go) return std::unexpected(go.error());
  // The first test was for a prompt that failed; this one is for the answer no, which ends the
  // command as a success without a message from here.
  if (!*go) return {};
  if (auto deleted = NetworkManager->DeleteSecurityGroup(*id); !deleted) {
    return errs::Fail(frame::Failure("Failed to delete security group {{.ID}}.\n", values, deleted.error()));
  }
  frame::Succeed(*UI, "Security group {{.ID}} is deleted.", values);
  return {};
}

}  // namespace dravine::securitygroup
