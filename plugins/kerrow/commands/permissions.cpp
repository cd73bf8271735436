// The permission checks and create-permission-get.
#include "plugins/kerrow/commands/permissions.hpp"

#include "common/jsonrec/codec.hpp"
#include "plugins/kerrow/commands/util/util.hpp"
#include "plugins/kerrow/errors/errors.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"
#include "plugins/kerrow/ui/icons/icons.hpp"
#include "terminal/color.hpp"
#include "terminal/prompt.hpp"

namespace kerrow::commands {

using i18n::T;

namespace {

models::Role iamRole(const char* type, const char* resource) {
  models::Role role;
  role.ID = crn::New("veltric", "public");
  role.ID.ServiceName = "iam";
  role.ID.ResourceType = type;
  role.ID.Resource = resource;
  return role;
}

bool anyRole(const iam::AccountPolicy& policy, std::initializer_list<std::string_view> resources, std::string_view type) {
  for (const auto& role : policy.Roles) {
    if (role.ID.ResourceType != type) continue;
    for (auto resource : resources) {
      if (role.ID.Resource == resource) return true;
    }
  }
  return false;
}

}  // namespace

const models::Role& AdministratorRole() {
  static const models::Role role = iamRole("role", "Administrator");
  return role;
}
const models::Role& EditorRole() {
  static const models::Role role = iamRole("role", "Editor");
  return role;
}
const models::Role& ManagerServiceRole() {
  static const models::Role role = iamRole("serviceRole", "Manager");
  return role;
}
const models::Role& ViewerRole() {
  static const models::Role role = iamRole("role", "Viewer");
  return role;
}

std::string getServiceFromPolicy(const iam::AccountPolicy& policy) {
  if (policy.Resources.empty()) return {};
  for (const auto& attribute : policy.Resources.front().Attributes) {
    if (attribute.Name == "serviceName") return attribute.Value;
  }
  return {};
}

bool hasAdminRole(const iam::AccountPolicy& policy) { return anyRole(policy, {"Administrator"}, "role"); }
bool hasEditorRole(const iam::AccountPolicy& policy) { return anyRole(policy, {"Administrator", "Editor"}, "role"); }
bool hasViewerRole(const iam::AccountPolicy& policy) {
  return anyRole(policy, {"Administrator", "Editor", "Viewer"}, "role");
}
bool hasManagerServiceRole(const iam::AccountPolicy& policy) { return anyRole(policy, {"Manager"}, "serviceRole"); }

bool hasPermission(const iam::AccountPolicy& policy, const std::string& resourceGroupID, const models::Role& wanted) {
  const std::string& resource = wanted.ID.Resource;
  bool granted = false;
  if (resource == AdministratorRole().ID.Resource) {
    granted = hasAdminRole(policy);
  } else if (resource == EditorRole().ID.Resource) {
    granted = hasEditorRole(policy);
  } else if (resource == ViewerRole().ID.Resource) {
    granted = hasViewerRole(policy);
  } else if (resource == ManagerServiceRole().ID.Resource) {
    granted = hasManagerServiceRole(policy);
  }
  if (!granted || policy.Resources.empty()) return false;
  for (const auto& attribute : policy.Resources.front().Attributes) {
    if (attribute.Name == "resourceGroupId" && attribute.Value == resourceGroupID) return true;
  }
  return false;
}

bool isUserMissingError(const errs::Error& err) {
  const auto* api = err.As<api::APIError>();
  return api != nullptr && api->ErrorCode == 1003;
}

std::vector<MissingPermission> allMissingPermissions() {
  return {{T("Administrator"), "containers-kubernetes"}, {T("Editor"), "cloud-object-storage"},
          {T("Manager"), "cloud-object-storage"},       {T("Editor"), "kerrowsvc"},
          {T("Auditor"), T("Organization")},           {T("Developer"), T("Space")}};
}

void permissionCommand::Setup(std::shared_ptr<terminal::UI> u, std::shared_ptr<plugin::PluginContext> context) {
  kerrowCommand::Setup(std::move(u), std::move(context));
  accessGroupRepository = iam::NewAccessGroupRepository(pluginContext);
  accessGroupMemberRepository = iam::NewAccessGroupMemberRepository(pluginContext);
  accountRepository = api::NewAccountRepository(pluginContext);
  accountPolicyRepository = iam::NewAccountPolicyRepository(pluginContext);
  resourceGroupRepository = api::NewResourceGroupRepository(pluginContext);
  orgRepository = cf::NewOrgRepository(pluginContext);
  spaceRepository = cf::NewSpaceRepository(pluginContext);
  resourceCatalogRepository = api::NewResourceCatalogRepository(pluginContext);
  cfAdminRepo = api::NewCFAdminRepository(pluginContext);
}

errs::Result<> permissionCommand::hasKerrowVisibility() {
  api::ResourceCatalogSearchOption option;
  option.Query = api::ResourceCatalogQuery().Filter("name", std::string("kerrowsvc"));
  auto entries = resourceCatalogRepository->Search(option, false, false);
  if (!entries || entries->empty()) return errs::Fail(errors::ErrNoKerrowVisibility());
  return {};
}

errs::Result<> permissionCommand::targetingPublicOrgAndSpace(bool json) {
  const std::string name = pluginContext->CLIName();
  auto cmd = [json](const std::string& text) { return json ? text : terminal::CommandColor(text); };
  auto fail = [](std::string text) -> errs::Result<> { return errs::Fail(errs::New(std::move(text))); };
  if (!util::IsPublicRegion(*resourceCatalogRepository, pluginContext->CurrentRegion().Name)) {
    return fail(T("A Public Cloud Foundry org and space are not targeted. Use '{{.Command}}' to target a public Cloud "
                  "Foundry and {{.SecondCommand}} to target an org and space",
                  text::Map{{"Command", cmd(name + " target --cf")},
                            {"SecondCommand", cmd(name + " target -o ORG -s SPACE")}}));
  }
  auto cf = pluginContext->CF();
  const bool org = cf && cf->HasTargetedOrganization();
  const bool space = cf && cf->HasTargetedSpace();
  if (org && space) return {};
  if (org) {
    return fail(T("No space targeted. Use '{{.Command}}' to target a space.",
                  text::Map{{"Command", cmd(name + " target -s SPACE")}}));
  }
  if (space) {
    return fail(T("No org targeted. Use '{{.Command}}' to target an org.", text::Map{{"Command", cmd(name + " target -o ORG")}}));
  }
  return fail(T("No org and space targeted. Use '{{.Command}}' to target an org and space.",
                text::Map{{"Command", cmd(name + " target -o ORG -s SPACE")}}));
}

namespace {

struct PermissionJSONOutput {
  bool Permitted = false;
  std::vector<MissingPermission> MissingPermissions;
  std::vector<std::string> Errors;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"permitted", &PermissionJSONOutput::Permitted},
                           jsonrec::Field{"missing_permissions", &PermissionJSONOutput::MissingPermissions, jsonrec::kOmitEmpty},
                           jsonrec::Field{"errors", &PermissionJSONOutput::Errors, jsonrec::kOmitEmpty}};
  }
};

std::string createJSONSuccess() {
  PermissionJSONOutput record;
  record.Permitted = true;
  return jsonrec::Marshal(record, 4);
}

// One run of create-permission-get: the findings gathered so far.
class permissionReport {
 public:
  permissionReport(terminal::UI& ui, bool json) : ui_(ui), json_(json) {}

  std::string name(const std::string& text) const { return json_ ? text : terminal::EntityNameColor(text); }
  void problem(std::string text) { problems_.push_back(std::move(text)); }
  void missing(MissingPermission permission) { missing_.push_back(std::move(permission)); }
  void missingAll() { missing_ = allMissingPermissions(); }

  /// JSON: the record is printed and the run ends well; friendly: the last problem is the error.
  errs::Result<> formatError() {
    if (json_) {
      PermissionJSONOutput record{.Permitted = false, .MissingPermissions = missing_, .Errors = problems_};
      ui_.Say(jsonrec::Marshal(record, 4));
      return {};
    }
    return errs::Fail(errs::New(problems_.back()));
  }
  errs::Result<> fail(std::string text) {
    problem(std::move(text));
    return formatError();
  }

 private:
  terminal::UI& ui_;
  bool json_;
  std::vector<MissingPermission> missing_;
  std::vector<std::string> problems_;
};

errs::Result<bool> hasUser(const errs::Result<std::vector<models::UserFields>>& users, const std::string& uaaGUID) {
  if (!users) return errs::Fail(users.error());
  for (const auto& user : *users) {
    if (user.Guid == uaaGUID) return true;
  }
  return false;
}

bool allowed(const api::PermissionsResponse& reply, const std::string& service) {
  auto it = reply.find(service);
  if (it == reply.end()) return false;
  auto create = it->second.find("create");
  return create != it->second.end() && create->second;
}

std::string icon(bool ok) { return ok ? ui::icons::Checkmark() : ui::icons::X(); }

}  // namespace

errs::Result<> PermissionGet::Run(cliapp::Context& ctx) {
  if (ctx.NArg() < 1) return errs::Fail(errors::ErrInvalidUsage());
  const std::string userName = ctx.Args()[0];
  std::string groupName = ctx.String("access-group");
  if (groupName.empty()) groupName = "kerrow-provision-access-group";
  const bool json = ctx.String("output") == "json";
  permissionReport report(*ui, json);
  auto colour = [](const std::string& text) { return terminal::EntityNameColor(text); };
  const std::string cli = pluginContext->CLIName();

  if (!pluginContext->HasTargetedResourceGroup()) {
    const std::string command = cli + " target -g RESOURCE_GROUP";
    return report.fail(T("No resource group targeted. Use '{{.Command}}' to target a resource group.",
                         text::Map{{"Command", json ? command : terminal::CommandColor(command)}}));
  }
  if (auto targeted = targetingPublicOrgAndSpace(json); !targeted) return report.fail(targeted.error().Text());
  if (!json) {
    ui->Say(T("Checking if {{.UserName}} has the correct permissions to create a Kerrow instance...",
              text::Map{{"UserName", report.name(userName)}}));
    ui->Say(T("Checking Kerrow visibility..."));
  }
  if (auto visible = hasKerrowVisibility(); !visible) return report.fail(visible.error().Text());

  const std::string accountGUID = pluginContext->CurrentAccount().GUID;
  auto cfContext = pluginContext->CF();
  const auto org = cfContext ? cfContext->CurrentOrganization() : sdk::models::OrganizationFields{};
  const auto space = cfContext ? cfContext->CurrentSpace() : sdk::models::SpaceFields{};

  auto user = util::GetAccountUser(accountGUID, userName, *accountRepository);
  if (!user) {
    if (isUserMissingError(user.error())) {
      report.missingAll();
      return report.fail(T("{{.UserName}} does not have any permissions because they are not a member of account "
                           "{{.AccountID}} ",
                           text::Map{{"UserName", report.name(userName)}, {"AccountID", report.name(accountGUID)}}));
    }
    return report.fail(user.error().Text());
  }
  const std::string iamID = user->TalvaneUniqueId;
  const std::string uaaGUID = user->UaaGuid;

  if (!json) ui->Say(T("Checking org and space permissions..."));
  const std::string auditor = T("Auditor");
  const std::string developer = T("Developer");
  bool orgResult = false;
  if (auto inOrg = hasUser(orgRepository->OrgUsers(org.GUID), uaaGUID); !inOrg) {
    if (json) {
      report.problem(T("Error while checking if {{.UserName}} has role {{.Role}} in org {{.OrgName}}",
                       text::Map{{"UserName", userName}, {"Role", auditor}, {"OrgName", org.Name}}));
      report.missing(allMissingPermissions()[4]);
    } else {
      ui->Say(T("{{.Icon}} Failed to check if {{.UserName}} has role {{.Role}} in org {{.OrgName}}",
                text::Map{{"Icon", ui::icons::X()}, {"UserName", colour(userName)}, {"Role", colour(auditor)},
                          {"OrgName", colour(org.Name)}}));
    }
  } else {
    orgResult = *inOrg;
    if (json && !orgResult) {
      report.problem(T("{{.UserName}} does not have role {{.OrgRole}} in org {{.OrgName}} and role {{.SpaceRole}} in "
                       "space {{.SpaceName}}",
                       text::Map{{"UserName", userName}, {"OrgRole", auditor}, {"OrgName", org.Name},
                                 {"SpaceRole", developer}, {"SpaceName", space.Name}}));
      report.missing(allMissingPermissions()[4]);
    } else if (!json) {
      ui->Say(T("{{.Icon}} {{.UserName}} has role {{.Role}} in org {{.OrgName}}",
                text::Map{{"Icon", icon(orgResult)}, {"UserName", colour(userName)}, {"Role", colour(auditor)},
                          {"OrgName", colour(org.Name)}}));
    }
  }
  bool spaceResult = false;
  if (auto inSpace = hasUser(spaceRepository->ListSpaceDevelopers(space.GUID), uaaGUID); !inSpace) {
    if (json) {
      report.problem(T("Error while checking if {{.UserName}} has role {{.Role}} in space {{.SpaceName}}",
                       text::Map{{"UserName", userName}, {"Role", developer}, {"SpaceName", space.Name}}));
      report.missing(allMissingPermissions()[5]);
    } else {
      ui->Say(T("{{.Icon}} Failed to check if {{.UserName}} has role {{.Role}} in space {{.SpaceName}}",
                text::Map{{"Icon", ui::icons::X()}, {"UserName", colour(userName)}, {"Role", colour(developer)},
                          {"SpaceName", colour(space.Name)}}));
    }
  } else {
    spaceResult = *inSpace;
    if (json && orgResult && !spaceResult) {
      report.problem(T("{{.UserName}} does not have role {{.Role}} in space {{.SpaceName}}",
                       text::Map{{"UserName", userName}, {"Role", developer}, {"SpaceName", space.Name}}));
      report.missing(allMissingPermissions()[5]);
    } else if (!json) {
      ui->Say(T("{{.Icon}} {{.UserName}} has role {{.Role}} in space {{.SpaceName}}",
                text::Map{{"Icon", icon(spaceResult)}, {"UserName", colour(userName)}, {"Role", colour(developer)},
                          {"SpaceName", colour(space.Name)}}));
    }
  }

  const std::string rg = pluginContext->CurrentResourceGroup().GUID;
  auto first = cfAdminRepo->GetServicePermissions(accountGUID, rg,
                                                  {{"kerrowsvc", rg, "instance.create", iamID},
                                                   {"cloud-object-storage", rg, "instance.create", iamID},
                                                   {"containers-kubernetes", rg, "cluster.create", iamID}});
  if (!first) return report.fail(first.error().Text());
  const bool kubernetes = allowed(*first, "containers-kubernetes");
  const bool objectStorage = allowed(*first, "cloud-object-storage");
  const bool kerrow = allowed(*first, "kerrowsvc");
  auto second = cfAdminRepo->GetServicePermissions(accountGUID, rg, {{"cloud-object-storage", rg, "object.delete", iamID}});
  if (!second) return report.fail(second.error().Text());
  const bool objectStorageKey = allowed(*second, "cloud-object-storage");

  const auto all = allMissingPermissions();
  if (json) {
    if (!kubernetes) {
      report.problem(T("{{.UserName}} does not have {{.ServiceName}} permissions",
                       text::Map{{"UserName", userName}, {"ServiceName", "Talvane Kubernetes"}}));
      report.missing(all[0]);
    }
    if (!objectStorage) {
      report.problem(T("{{.UserName}} does not have {{.ServiceName}} {{.Role}} permissions",
                       text::Map{{"UserName", userName}, {"ServiceName", "Cloud Object Storage"}, {"Role", T("Editor")}}));
      report.missing(all[1]);
    }
    if (!objectStorageKey) {
      report.problem(T("{{.UserName}} does not have {{.ServiceName}} {{.Role}} permissions",
                       text::Map{{"UserName", userName}, {"ServiceName", "Cloud Object Storage"}, {"Role", T("Manager")}}));
      report.missing(all[2]);
    }
    if (!kerrow) {
      report.problem(T("{{.UserName}} does not have {{.ServiceName}} permissions",
                       text::Map{{"UserName", userName}, {"ServiceName", "Kerrow"}}));
      report.missing(all[3]);
    }
  } else {
    const char* create = "{{.Icon}} {{.UserName}} has permissions to create {{.ServiceName}}";
    ui->Say(T(create, text::Map{{"Icon", icon(kubernetes)}, {"UserName", colour(userName)},
                                {"ServiceName", colour("Talvane Kubernetes")}}));
    ui->Say(T(create, text::Map{{"Icon", icon(objectStorage)}, {"UserName", colour(userName)},
                                {"ServiceName", colour("Cloud Object Storage")}}));
    ui->Say(T("{{.Icon}} {{.UserName}} has permissions to create a service key for {{.ServiceName}}",
              text::Map{{"Icon", icon(objectStorageKey)}, {"UserName", colour(userName)},
                        {"ServiceName", colour("Cloud Object Storage")}}));
    ui->Say(T(create, text::Map{{"Icon", icon(kerrow)}, {"UserName", colour(userName)}, {"ServiceName", colour("Kerrow")}}));
  }
  if (!(orgResult && spaceResult && kubernetes && objectStorage && objectStorageKey && kerrow)) {
    if (json) return report.formatError();
    ui->Say(T("{{.UserName}} does not have all the necessary permissions to create a Kerrow instance",
              text::Map{{"UserName", colour(userName)}}));
    return {};
  }

  auto groups = accessGroupRepository->FindByName(groupName, accountGUID);
  if (!groups) return errs::Fail(groups.error());
  const std::string holds = T("{{.UserName}} has Kerrow create permissions", text::Map{{"UserName", report.name(userName)}});
  if (groups->empty()) {
    ui->Say(json ? createJSONSuccess() : holds);
    return {};
  }
  size_t chosen = 0;
  if (groups->size() > 1) {
    std::vector<std::string> choices;
    for (const auto& group : *groups) choices.push_back(group.Name + "(" + group.ID + ") - " + group.Description);
    const std::string message = T("Select the access group to check the user's permissions in:");
    std::string answer = choices.front();
    // With JSON output the choice goes to the error stream, so standard output holds only the record.
    auto* streams = dynamic_cast<terminal::terminalUI*>(ui.get());
    auto prompt = json && streams != nullptr
                      ? terminal::Prompt(message, choices, terminal::PromptOptions{}, *streams->In, *streams->ErrOut)
                      : ui->ChoicesPrompt(message, choices);
    if (auto resolved = prompt.Resolve(&answer); !resolved) return errs::Fail(resolved.error());
    for (size_t i = 0; i < choices.size(); ++i) {
      if (choices[i] == answer) {
        chosen = i;
        break;
      }
    }
  }
  const auto& group = (*groups)[chosen];
  iam::AccountPolicySearchQuery query;
  query.AccountID = accountGUID;
  query.AccessGroupID = group.ID;
  query.Type = "access";
  auto policies = accountPolicyRepository->List(query);
  if (!policies) return errs::Fail(policies.error());
  const std::string groupRG = pluginContext->CurrentResourceGroup().GUID;
  bool kerrowFlag = false, editorFlag = false, managerFlag = false, kubernetesFlag = false;
  for (const auto& policy : *policies) {
    const std::string svc = getServiceFromPolicy(policy);
    if (svc == "kerrowsvc") {
      kerrowFlag = kerrowFlag || hasPermission(policy, groupRG, EditorRole());
    } else if (svc == "cloud-object-storage") {
      editorFlag = editorFlag || hasPermission(policy, groupRG, EditorRole());
      managerFlag = managerFlag || hasPermission(policy, groupRG, ManagerServiceRole());
    } else if (svc == "containers-kubernetes") {
      kubernetesFlag = kubernetesFlag || hasPermission(policy, groupRG, AdministratorRole());
    }
  }
  const bool complete = kerrowFlag && editorFlag && managerFlag && kubernetesFlag;
  auto member = accessGroupMemberRepository->IsMemberOf(group.ID, iamID);
  const bool isMember = member && *member;
  if (json) {
    ui->Say(createJSONSuccess());
  } else if (isMember && complete) {
    ui->Say(T("{{.UserName}} has Kerrow create permissions via access group {{.AccessGroup}}",
              text::Map{{"UserName", colour(userName)}, {"AccessGroup", colour(groupName)}}));
  } else {
    ui->Say(T("{{.UserName}} has Kerrow create permissions", text::Map{{"UserName", colour(userName)}}));
  }
  return {};
}

}  // namespace kerrow::commands
