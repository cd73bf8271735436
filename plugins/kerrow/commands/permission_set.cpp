// create-permission-set: the account, org and space memberships, the access group with its three
// policies, and the user in the group; each step adds only what is missing.
#include "plugins/kerrow/commands/permissions.hpp"
#include "plugins/kerrow/commands/util/util.hpp"
#include "plugins/kerrow/errors/errors.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace kerrow::commands {

using i18n::T;
using terminal::CommandColor;
using terminal::EntityNameColor;

namespace {

errs::Result<> failWith(std::string text) { return errs::Fail(errs::New(std::move(text))); }

bool listed(const std::vector<models::UserFields>& users, const std::string& uaaGUID) {
  for (const auto& user : users) {
    if (user.Guid == uaaGUID) return true;
  }
  return false;
}

// The policy body of the group's rights in the resource group.
iam::AccountPolicy groupPolicy(const std::string& service, const std::string& accountID, const std::string& rg,
                               const iam::AccessGroup& group, const std::vector<models::Role>& roles) {
  iam::AccountPolicy policy;
  policy.Type = "access";
  policy.Roles = roles;
  policy.Resources.push_back(
      {{{"accountId", accountID}, {"resourceGroupId", rg}, {"serviceName", service}}});
  policy.Subjects.push_back({{{"access_group_id", group.ID}}});
  return policy;
}

bool inResourceGroup(const iam::AccountPolicy& policy, const std::string& rg) {
  if (policy.Resources.empty()) return false;
  for (const auto& attribute : policy.Resources.front().Attributes) {
    if (attribute.Name == "resourceGroupId" && attribute.Value == rg) return true;
  }
  return false;
}

}  // namespace

errs::Result<> PermissionSet::Run(cliapp::Context& ctx) {
  if (ctx.NArg() < 1) return errs::Fail(errors::ErrInvalidUsage());
  const std::string userName = ctx.Args()[0];
  std::string groupName = ctx.String("access-group");
  if (groupName.empty()) groupName = "kerrow-provision-access-group";
  const std::string cli = pluginContext->CLIName();

  if (!pluginContext->HasTargetedResourceGroup()) {
    return failWith(T("No resource group targeted. Use '{{.Command}}' to target a resource group.",
                      text::Map{{"Command", CommandColor(cli + " target -g RESOURCE_GROUP")}}));
  }
  if (auto targeted = targetingPublicOrgAndSpace(false); !targeted) return targeted;
  if (auto visible = hasKerrowVisibility(); !visible) return visible;

  const std::string accountID = pluginContext->CurrentAccount().GUID;
  auto cfContext = pluginContext->CF();
  const auto org = cfContext ? cfContext->CurrentOrganization() : sdk::models::OrganizationFields{};
  const auto space = cfContext ? cfContext->CurrentSpace() : sdk::models::SpaceFields{};

  // A failed org or space role does not stop the run; it is its result once the later steps are done.
  std::optional<errs::Error> roleError;
  auto user = util::GetAccountUser(accountID, userName, *accountRepository);
  if (!user) {
    if (!isUserMissingError(user.error())) return errs::Fail(user.error());
    const std::string region = pluginContext->CurrentRegion().Name;
    ui->Say(T("Inviting {{.UserName}} to account {{.AccountID}} and assigning them role {{.OrgRole}} in org "
              "{{.OrgName}} and role {{.SpaceRole}} space {{.SpaceName}}...",
              text::Map{{"UserName", EntityNameColor(userName)}, {"AccountID", EntityNameColor(accountID)},
                        {"OrgRole", EntityNameColor("auditor")}, {"SpaceRole", EntityNameColor("developer")},
                        {"OrgName", EntityNameColor(org.Name)}, {"SpaceName", EntityNameColor(space.Name)}}));
    auto invited = accountRepository->InviteUser(accountID, userName, models::OrganizationID{region, org.GUID},
                                                 "OrgAuditor", space.GUID, "SpaceDeveloper");
    if (!invited) {
      return failWith(T("Error adding {{.UserName}} to the account. Use '{{.Command}}' to add the user to the account "
                        "and then try to give them permissions",
                        text::Map{{"UserName", EntityNameColor(userName)},
                                  {"Command", CommandColor(cli + " account user-invite " + userName)}}));
    }
    user = util::GetAccountUser(accountID, userName, *accountRepository);
    if (!user) return errs::Fail(user.error());
  } else if (auto roles = checkAndSetOrgAndSpacePermissions(org.GUID, org.Name, space.GUID, space.Name, user->UaaGuid,
                                                            userName);
             !roles) {
    const std::string line =
        T("Error adding {{.UserName}} to {{.OrgName}}. Use '{{.Command}}' to add the user to the target organization",
          text::Map{{"UserName", EntityNameColor(userName)}, {"OrgName", EntityNameColor(org.Name)},
                    {"Command", CommandColor(cli + " account org-user-add " + userName + " " + org.Name)}});
    ui->Say(line);
    roleError = roles.error();
  }

  auto groups = accessGroupRepository->FindByName(groupName, accountID);
  if (!groups) return errs::Fail(groups.error());
  iam::AccessGroup group;
  if (groups->empty()) {
    ui->Say(T("Access group {{.Name}} not found. Creating access group {{.Name}}...",
              text::Map{{"Name", EntityNameColor(groupName)}}));
    iam::AccessGroup wanted;
    wanted.Name = groupName;
    wanted.Description = T("Access group for Kerrow create permissions");
    auto created = accessGroupRepository->Create(wanted, accountID);
    if (!created) return failWith(T("Failed to create access group. Unable give user Kerrow permissions"));
    group = *created;
  } else if (groups->size() == 1) {
    group = groups->front();
  } else {
    std::vector<std::string> choices;
    for (const auto& g : *groups) choices.push_back(g.Name + "(" + g.ID + ") - " + g.Description);
    std::string answer = choices.front();
    auto prompt = ui->ChoicesPrompt(T("Select the access group to add the user to:"), choices);
    if (auto resolved = prompt.Resolve(&answer); !resolved) return errs::Fail(resolved.error());
    group = groups->front();
    for (size_t i = 0; i < choices.size(); ++i) {
      if (choices[i] == answer) {
        group = (*groups)[i];
        break;
      }
    }
  }

  ui->Say(T("Getting policies for {{.AccessGroupName}}...", text::Map{{"AccessGroupName", EntityNameColor(group.Name)}}));
  iam::AccountPolicySearchQuery query;
  query.AccountID = accountID;
  query.AccessGroupID = group.ID;
  query.Type = "access";
  auto policies = accountPolicyRepository->List(query);
  if (!policies) return errs::Fail(policies.error());

  auto sayPermissions = [&](const std::string& permission, const std::string& service) {
    ui->Say(T("{{.AccessGroupName}} has {{.Permission}} permissions for {{.ServiceName}}",
              text::Map{{"AccessGroupName", EntityNameColor(group.Name)}, {"Permission", EntityNameColor(permission)},
                        {"ServiceName", EntityNameColor(service)}}));
  };
  bool kerrowEditor = false, storageEditor = false, storageManager = false, kubernetesAdmin = false;
  std::optional<iam::AccountPolicy> storagePolicy;
  for (const auto& policy : *policies) {
    const std::string service = getServiceFromPolicy(policy);
    const std::string rg = pluginContext->CurrentResourceGroup().GUID;
    if (service == "kerrowsvc") {
      if (hasPermission(policy, rg, EditorRole())) {
        sayPermissions(T("Editor"), service);
        kerrowEditor = true;
      }
    } else if (service == "cloud-object-storage") {
      if (hasPermission(policy, rg, EditorRole())) {
        sayPermissions(T("Editor"), service);
        storageEditor = true;
      }
      if (hasPermission(policy, rg, ManagerServiceRole())) {
        sayPermissions(T("Manager"), service);
        storageManager = true;
      }
      // Only a policy of the targeted resource group is replaced; one of another group stays.
      if (inResourceGroup(policy, rg)) storagePolicy = policy;
    } else if (service == "containers-kubernetes") {
      if (hasPermission(policy, rg, AdministratorRole())) {
        sayPermissions(T("Administrator"), service);
        kubernetesAdmin = true;
      }
    }
  }

  auto addPolicy = [&](const std::string& display, const std::string& service,
                       const std::vector<models::Role>& roles) -> errs::Result<> {
    for (const auto& role : roles) {
      ui->Say(T("Adding {{.Role}} role for {{.ServiceName}} to {{.AccessGroupName}}...",
                text::Map{{"Role", EntityNameColor(role.ID.Resource)}, {"ServiceName", EntityNameColor(display)},
                          {"AccessGroupName", EntityNameColor(group.Name)}}));
    }
    auto created = accountPolicyRepository->Create(
        groupPolicy(service, accountID, pluginContext->CurrentResourceGroup().GUID, group, roles));
    if (!created) return errs::Fail(created.error());
    return {};
  };
  auto updatePolicy = [&](const iam::AccountPolicy& existing, const std::string& display, const std::string& service,
                          const std::vector<models::Role>& roles) -> errs::Result<> {
    for (const auto& role : roles) {
      ui->Say(T("Updating policy for service {{.ServiceName}} in accees group {{.AccessGroupName}} to have {{.Role}} role...",
                text::Map{{"ServiceName", EntityNameColor(display)}, {"AccessGroupName", EntityNameColor(group.Name)},
                          {"Role", EntityNameColor(role.ID.Resource)}}));
    }
    auto read = accountPolicyRepository->Get(existing.ID, std::nullopt);
    if (!read) return errs::Fail(read.error());
    auto updated = accountPolicyRepository->Update(
        read->ID, groupPolicy(service, accountID, pluginContext->CurrentResourceGroup().GUID, group, roles),
        read->Version);
    if (!updated) return errs::Fail(updated.error());
    return {};
  };

  if (!kubernetesAdmin) {
    if (auto added = addPolicy("Talvane Kubernetes", "containers-kubernetes", {AdministratorRole()}); !added) return added;
  }
  if (!storageEditor || !storageManager) {
    const std::vector<models::Role> roles{EditorRole(), ManagerServiceRole()};
    auto done = (storageEditor || storageManager) && storagePolicy
                    ? updatePolicy(*storagePolicy, "Cloud Object Storage", "cloud-object-storage", roles)
                    : addPolicy("Cloud Object Storage", "cloud-object-storage", roles);
    if (!done) return done;
  }
  if (!kerrowEditor) {
    if (auto added = addPolicy("Kerrow", "kerrowsvc", {EditorRole()}); !added) return added;
  }

  auto member = accessGroupMemberRepository->IsMemberOf(group.ID, user->TalvaneUniqueId);
  if (!member || !*member) {
    iam::AddGroupMemberRequest request;
    request.Members.push_back({user->TalvaneUniqueId, "user"});
    auto added = accessGroupMemberRepository->Add(group.ID, request);
    if (!added) return errs::Fail(added.error());
    // A reply without the member is no confirmation either.
    if (added->Members.empty() || added->Members.front().StatusCode != 200) {
      return failWith(T("Failed to add user to the access group. Unable to give {{.UserName}} Kerrow permissions",
                        text::Map{{"UserName", EntityNameColor(userName)}}));
    }
  }
  if (roleError) return errs::Fail(*roleError);
  ui->Say(T("{{.UserName}} has Kerrow create permissions via access group {{.AccessGroup}}",
            text::Map{{"UserName", EntityNameColor(userName)}, {"AccessGroup", EntityNameColor(groupName)}}));
  return {};
}

errs::Result<> PermissionSet::checkAndSetOrgAndSpacePermissions(const std::string& orgGUID, const std::string& orgName,
                                                                const std::string& spaceGUID,
                                                                const std::string& spaceName,
                                                                const std::string& uaaGUID,
                                                                const std::string& userName) {
  auto users = orgRepository->OrgUsers(orgGUID);
  if (!users) return errs::Fail(users.error());
  const std::string region = pluginContext->CurrentRegion().Name;
  if (!listed(*users, uaaGUID)) {
    ui->Say(T("Assigning role {{.Role}} to user {{.UserName}} in org {{.OrgName}}...",
              text::Map{{"Role", EntityNameColor("auditor")}, {"UserName", EntityNameColor(userName)},
                        {"OrgName", EntityNameColor(orgName)}}));
    if (auto added = orgRepository->AddUserByUserName(orgGUID, userName, region); !added) return added;
    if (auto added = orgRepository->AddAuditorByUserName(orgGUID, userName, region); !added) return added;
  }
  auto developers = spaceRepository->ListSpaceDevelopers(spaceGUID);
  if (!developers) return errs::Fail(developers.error());
  if (!listed(*developers, uaaGUID)) {
    ui->Say(T("Assigning role {{.Role}} to user {{.UserName}} in org {{.OrgName}} / space {{.SpaceName}}...",
              text::Map{{"Role", EntityNameColor("developer")}, {"UserName", EntityNameColor(userName)},
                        {"OrgName", EntityNameColor(orgName)}, {"SpaceName", EntityNameColor(spaceName)}}));
    if (auto added = spaceRepository->AddDeveloperByUserName(spaceGUID, userName, region); !added) {
      ui->Say(added.error().Text());
      return added;
    }
  }
  return {};
}

}  // namespace kerrow::commands
