// `dv user detail`, `edit-details`, `edit-permissions` and `permissions`.
#include <algorithm>

#include "common/text/format.hpp"
#include "common/text/strings.hpp"
#include "infra/datatypes/records/hardware.hpp"
#include "infra/datatypes/records/virtual.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/user/user.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::user {
namespace {


errs::Result<std::int64_t> userID(const cliapp::Context& ctx) {
  if (auto args = frame::RequireArgs(ctx, 1, frame::kOneArgument); !args) return errs::Fail(args.error());
  return frame::ParseID(ctx.Args()[0], "Incorrect Usage: User ID should be a number.");
}

using utils::FormatBoolPointer;
using utils::FormatDVTimePointer;
using utils::FormatIntPointer;
using utils::FormatStringPointer;

// "<time> From: <address>" of the latest login attempt.
std::string lastLogin(const datatypes::User_Customer_Access_Authentication& login) {
  return (login.createDate ? login.createDate->String() : std::string("-")) + " From: " +
         FormatStringPointer(login.ipAddress);
}

template <class Server>
void printServers(terminal::UI& ui, const datatypes::List<Server>& servers) {
  auto table = ui.Table({i18n::T("ID"), i18n::T("Host Name"), i18n::T("Primary Public IP"),
                         i18n::T("Primary Private IP"), i18n::T("Created")});
  if (servers) {
    for (const auto& s : *servers) {
      table->Add({FormatIntPointer(s.id), FormatStringPointer(s.fullyQualifiedDomainName),
                  FormatStringPointer(s.primaryIpAddress), FormatStringPointer(s.primaryBackendIpAddress),
                  FormatDVTimePointer(s.provisionDate)});
    }
  }
  table->Add({"", ""});
  table->Print();
}

}  // namespace

void baseUserPrint(const datatypes::User_Customer& user, bool showKeys, terminal::UI& ui) {
  auto table = ui.Table({i18n::T("name"), i18n::T("value")});
  table->Add({i18n::T("ID"), FormatIntPointer(user.id)});
  table->Add({i18n::T("Username"), FormatStringPointer(user.username)});
  if (showKeys && user.apiAuthenticationKeys) {
    for (const auto& key : *user.apiAuthenticationKeys) {
      table->Add({i18n::T("APIKEY"), FormatStringPointer(key.authenticationKey)});
    }
  }
  table->Add({i18n::T("Name"), FormatStringPointer(user.firstName) + " " + FormatStringPointer(user.lastName)});
  table->Add({i18n::T("Email"), FormatStringPointer(user.email)});
  table->Add({i18n::T("OpenID"), FormatStringPointer(user.openIdConnectUserName)});
  std::string address;
  for (const auto* part : {&user.address1, &user.address2, &user.city, &user.state, &user.country, &user.postalCode}) {
    if (!address.empty()) address += " ";
    address += FormatStringPointer(*part);
  }
  table->Add({i18n::T("Address"), address});
  table->Add({i18n::T("Company"), FormatStringPointer(user.companyName)});
  table->Add({i18n::T("Created"), FormatDVTimePointer(user.createDate)});
  table->Add({i18n::T("Phone Number"), FormatStringPointer(user.officePhone)});
  if (user.parent) table->Add({i18n::T("Parent User"), FormatStringPointer(user.parent->username)});
  if (user.userStatus) table->Add({i18n::T("Status"), FormatStringPointer(user.userStatus->name)});
  table->Add({i18n::T("PPTP VPN"), FormatBoolPointer(user.pptpVpnAllowedFlag)});
  table->Add({i18n::T("SSL VPN"), FormatBoolPointer(user.sslVpnAllowedFlag)});
  if (user.successfulLogins && !user.successfulLogins->empty()) {
    table->Add({i18n::T("Last Login"), lastLogin(user.successfulLogins->front())});
  }
  if (user.unsuccessfulLogins && !user.unsuccessfulLogins->empty()) {
    table->Add({i18n::T("Last Failed Login"), lastLogin(user.unsuccessfulLogins->front())});
  }
  table->Add({"", ""});
  table->Print();
}

errs::Result<> DetailsCommand::Run(cliapp::Context& ctx) const {
  auto id = userID(ctx);
  if (!id) return errs::Fail(id.error());
  auto user = UserManager->GetUser(
      *id, "userStatus[name],parent[id,username],apiAuthenticationKeys[authenticationKey],unsuccessfulLogins,"
           "successfulLogins");
  if (!user) return errs::Fail(frame::Failure("Failed to show user detail.\n", {}, user.error()));
  baseUserPrint(*user, ctx.Bool("keys"), *UI);

  if (ctx.Bool("permissions")) {
    auto permissions = UserManager->GetUserPermissions(*id);
    if (!permissions) return errs::Fail(frame::Failure("Failed to show user permissions.\n", {}, permissions.error()));
    auto table = UI->Table({i18n::T("keyName"), i18n::T("name")});
    for (const auto& p : *permissions) table->Add({FormatStringPointer(p.keyName), FormatStringPointer(p.name)});
    table->Add({"", ""});
    table->Print();
  }
  if (ctx.Bool("hardware")) {
    auto owned = UserManager->GetUser(*id, "id, hardware, dedicatedHosts");
    if (!owned) return errs::Fail(frame::Failure("Failed to show hardware.\n", {}, owned.error()));
    auto hosts = UI->Table({i18n::T("ID"), i18n::T("Name"), i18n::T("Cpus"), i18n::T("Memory"), i18n::T("Disk"),
                            i18n::T("Created"), i18n::T("Dedicated Access")});
    if (owned->dedicatedHosts) {
      for (const auto& h : *owned->dedicatedHosts) {
        hosts->Add({FormatIntPointer(h.id), FormatStringPointer(h.name), FormatIntPointer(h.cpuCount),
                    FormatIntPointer(h.memoryCapacity), FormatIntPointer(h.diskCapacity),
                    FormatDVTimePointer(h.createDate)});
      }
    }
    hosts->Add({"", ""});
    hosts->Print();
    printServers(*UI, owned->hardware);
  }
  if (ctx.Bool("virtual")) {
    auto owned = UserManager->GetUser(*id, "id, virtualGuests");
    if (!owned) return errs::Fail(frame::Failure("Failed to show virual server.\n", {}, owned.error()));
    printServers(*UI, owned->virtualGuests);
  }
  if (ctx.Bool("logins")) {
    auto logins = UserManager->GetLogins(*id, managers::StartTime{});
    if (!logins) return errs::Fail(frame::Failure("Failed to show login history.\n", {}, logins.error()));
    auto table = UI->Table({i18n::T("Date"), i18n::T("IP Address"), i18n::T("Successufl Login?")});
    for (const auto& l : *logins) {
      table->Add({FormatDVTimePointer(l.createDate), FormatStringPointer(l.ipAddress), FormatBoolPointer(l.successFlag)});
    }
    table->Add({"", ""});
    table->Print();
  }
  if (ctx.Bool("events")) {
    auto events = UserManager->GetEvents(*id, managers::StartTime{});
    if (!events) return errs::Fail(frame::Failure("Failed to show event log.\n", {}, events.error()));
    auto table = UI->Table(
        {i18n::T("Date"), i18n::T("Type"), i18n::T("IP Address"), i18n::T("Label"), i18n::T("Username")});
    for (const auto& e : *events) {
      table->Add({FormatDVTimePointer(e.eventCreateDate), FormatStringPointer(e.eventName),
                  FormatStringPointer(e.ipAddress), FormatStringPointer(e.label), FormatStringPointer(e.username)});
    }
    table->Add({"", ""});
    table->Print();
  }
  return {};
}

errs::Result<> EditCommand::Run(cliapp::Context& ctx) const {
  auto id = userID(ctx);
  if (!id) return errs::Fail(id.error());
  if (!ctx.IsSet("template")) {
    return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: json template is required."), 1));
  }
  auto tmpl = ParseUserTemplate(ctx.String("template"));
  if (!tmpl) {
    return errs::Fail(frame::ExitError(text::SprintfValues(i18n::T("Unable to unmarshal template json: %s\n"),
                                                           text::List{text::Value(tmpl.error().Text())}),
                                       1));
  }
  const text::Value values = frame::IDValues("UserID", *id);
  // The failure is told in one line, without the service's own error text.
  if (auto edited = UserManager->EditUser(*tmpl, *id); !edited) {
    return errs::Fail(frame::ExitError(i18n::T("Failed to update user {{.UserID}}.", values), 2));
  }
  UI->Say(i18n::T("User {{.UserID}} updated successfully.", values));
  return {};
}

errs::Result<> EditPermissionCommand::Run(cliapp::Context& ctx) const {
  auto id = userID(ctx);
  if (!id) return errs::Fail(id.error());
  const bool fromUser = ctx.IsSet("from-user");
  const bool named = ctx.IsSet("permission");
  if (fromUser == named) {
    return errs::Fail(frame::ExitError(
        i18n::T("Incorrect Usage: one of --permission and --from-user should be used to specify permissons"), 1));
  }
  const std::vector<std::string> typed = named ? ctx.StringSlice("permission") : std::vector<std::string>{};
  auto permissions = UserManager->FormatPermissionObject(typed);
  if (!permissions) return errs::Fail(frame::ExitError(permissions.error().Text(), 1));

  bool grant = true;
  if (const std::string enable = ctx.String("enable"); !enable.empty()) {
    const std::string value = text::ToLowerASCII(enable);
    if (value == "false") {
      grant = false;
    } else if (value != "true") {
      return errs::Fail(frame::ExitError(
          text::SprintfValues(i18n::T("options for %s are true, false"), text::List{text::Value("enable")}), 1));
    }
  }
  errs::Result<> done;
  if (fromUser) {
    done = UserManager->PermissionFromUser(*id, ctx.Int("from-user"));
  } else if (grant) {
    auto granted = UserManager->AddPermission(*id, *permissions);
    if (!granted) done = errs::Fail(granted.error());
  } else {
    auto revoked = UserManager->RemovePermission(*id, *permissions);
    if (!revoked) done = errs::Fail(revoked.error());
  }
  if (!done) {
    return errs::Fail(frame::ExitError(
        text::SprintfValues(i18n::T("Failed to update permissions: %s"), text::List{text::Value(done.error().Text())}),
        1));
  }
  std::string joined;
  for (const auto& value : typed) joined += (joined.empty() ? "" : ",") + value;
  UI->Say(text::SprintfValues(i18n::T("Permissions updated successfully: %s"), text::List{text::Value(joined)}));
  return {};
}

errs::Result<> PermissionsCommand::Run(cliapp::Context& ctx) const {
  auto id = userID(ctx);
  if (!id) return errs::Fail(id.error());
  auto user = UserManager->GetUser(*id, "mask[id, permissions, isMasterUserFlag, roles]");
  if (!user) return errs::Fail(frame::Failure("Failed to get user.\n", {}, user.error()));
  auto catalogue = UserManager->GetAllPermission();
  if (!catalogue) return errs::Fail(frame::Failure("Failed to get permissions.\n", {}, catalogue.error()));
  if (user->isMasterUserFlag.value_or(false)) {
    UI->Say(i18n::T("This account is the Master User and has all permissions enabled"));
  }
  auto roles = UI->Table({i18n::T("ID"), i18n::T("Role Name"), i18n::T("Description")});
  if (user->roles) {
    for (const auto& r : *user->roles) {
      roles->Add({FormatIntPointer(r.id), FormatStringPointer(r.name), FormatStringPointer(r.description)});
    }
  }
  roles->Add({"", "", ""});
  roles->Print();
  const std::vector<managers::Permission> held = user->permissions ? *user->permissions : std::vector<managers::Permission>{};
  auto table = UI->Table({i18n::T("Description"), i18n::T("KeyName"), i18n::T("Assigned")});
  for (const auto& p : *catalogue) {
    const bool assigned = p.keyName && managers::keyNameSearch(held, *p.keyName);
    table->Add({FormatStringPointer(p.name), FormatStringPointer(p.keyName), assigned ? "true" : "false"});
  }
  table->Print();
  return {};
}

}  // namespace dravine::user
