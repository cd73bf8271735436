// The policy-definition flags and the policy body.
#include "commands/iam/user_policy/flags.hpp"

#include "commands/iam/policy.hpp"
#include "commands/iam/role_lookup.hpp"
#include "commands/resource/group/group.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::user_policy {
namespace {

using i18n::T;

}  // namespace

// Turns the policy-definition flags or a JSON file into an access policy body. A command first
// calls ValidateAccessPolicyCommonFlags, since the builders rely on its rules without repeating
// them. BuildAccessPolicyBody then takes one of two paths: a file is read and validated, while
// flags are translated into roles and one resource. CompleteAccessPolicy comes last and sets type,
// account and subject, which is why a file may leave these out. The flag list is one static object
// returned by reference, so a caller that wants to extend it has to copy it.
const std::vector<command_registry::Flag>& PolicyDefinitionFlags() {
  using command_registry::BoolFlag;
  using command_registry::StringFlag;
  // English in every locale: the texts are fixed before the run's locale is chosen.
  static const std::vector<command_registry::Flag> flags{
      StringFlag("file", "JSON file of policy definition"),
      StringFlag("roles",
                 "Role names of the policy definition. For supported roles of a specific service, run "
                 "'${COMMAND_NAME} iam roles --service SERVICE_NAME'. This option is exclusive with '--file'."),
      StringFlag("service-name", "Service name of the policy definition. This option is exclusive with '--file'."),
      StringFlag("service-instance",
                 "GUID of service instance of the policy definition. This option is exclusive with '--file'."),
      StringFlag("region", "Region of the policy definition. This option is exclusive with '--file'."),
      StringFlag("resource-type", "Resource type of the policy definition. This option is exclusive with '--file'."),
      StringFlag("resource", "Resource of the policy definition. This option is exclusive with '--file'."),
      StringFlag("resource-group-name",
                 "Name of the resource group. This option is exclusive with '--file' and '--resource-group-id'."),
      StringFlag("resource-group-id",
                 "ID of the resource group. This option is exclusive with '--file' and '--resource-group-name'."),
      BoolFlag("account-management", "Give access to all account management services"),
  };
  return flags;
}

// Works on which flags are set, not on their values, and the first broken rule decides the
// message. Every refusal is an invalid-usage error.
errs::Result<> ValidateAccessPolicyCommonFlags(const command_registry::Context& context) {
  const auto given = [&](const char* name) { return context.IsSet(name); };
  const bool file = given("file");
  const bool definition = given("roles") || given("resource") || given("service-name") || given("service-instance") ||
                          given("resource-group-name") || given("resource-group-id") || given("account-management");
  const auto refuse = [](std::string message) { return errs::Fail(errors::NewInvalidUsageError(std::move(message))); };
  if (!file && !definition) {
    return refuse(T("Specify either a JSON file of policy definition or at least one attribute to be updated"));
  }
  if (file && definition) {
    return refuse(
        T("'--file' is exclusive with other flags. Specify policy contents either through a JSON file by "
          "'--file' or through other flags."));
  }
  // Past the two tests above exactly one of file and definition holds. So '--service-name' on its
  // own gets this far and is refused for want of roles, while '--file' alone passes.
  if (!file && !given("roles")) return refuse(T("'--roles' is required"));
  if (given("resource-group-name") && given("resource-group-id")) {
    return refuse(T("Only need to specify either '--resource-group-name' or '--resource-group-id'"));
  }
  // Roles are missing from this list on purpose of the rule above: '--account-management' is given
  // together with '--roles'.
  if (given("account-management") && (given("resource") || given("service-name") || given("service-instance") ||
                                      given("resource-group-name") || given("resource-group-id"))) {
    return refuse(T("'--account-management' is exclusive with other policy definition flags"));
  }
  return {};
}

// Maps a group name within one account to an ID. One match gives its ID at once, no match is an
// error, and two or more are put to the user.
errs::Result<std::string> determineResourceGroup(const std::string& name, const std::string& accountID,
                                                 api::ResourceGroupRepository& repo, terminal::UI& ui) {
  api::ResourceGroupQuery query;
  query.AccountID = accountID;
  auto groups = repo.FindByName(query, name);
  if (!groups) return errs::Fail(groups.error());
  if (groups->size() == 1) return groups->front().ID;
  if (groups->empty()) {
    return errs::Fail(
        T("Resource group {{.Name}} was not found", text::Map{{"Name", terminal::EntityNameColor(name)}}));
  }
  ui.Say(T("Multiple resource groups found."));
  ui.Say("");
  // Reached with at least two groups, so this path needs someone to answer; an error from the
  // choice is passed on.
  auto chosen = resource::group::ChooseResourceGroup(*groups, ui);
  if (!chosen) return errs::Fail(chosen.error());
  return chosen->ID;
}

// Expects flags that ValidateAccessPolicyCommonFlags has accepted. The result has roles and
// exactly one resource, but no type, account or subject until CompleteAccessPolicy runs.
errs::Result<iampapv1::Policy> GenerateV1PolicyCommonBody(const command_registry::Context& context,
                                                          const core_config::Repository& config,
                                                          api::ServiceRoleRepository& roleRepo,
                                                          api::ResourceGroupRepository& resourceGroupRepo,
                                                          terminal::UI& ui) {
  const std::string serviceName = context.IsSet("service-name") ? context.String("service-name") : "";
  // Roles are looked up with the service name as context, empty when the flag is not given. A
  // failed lookup ends the build before any resource group is queried.
  auto roles = GetRolesFromRoleNames(SplitRoleNames(context.String("roles")), serviceName, roleRepo);
  if (!roles) return errs::Fail(roles.error());

  iampapv1::Resource resource;
  if (context.IsSet("service-name")) resource.SetServiceName(context.String("service-name"));
  if (context.IsSet("service-instance")) resource.SetServiceInstance(context.String("service-instance"));
  if (context.IsSet("region")) resource.SetRegion(context.String("region"));
  if (context.IsSet("resource-type")) resource.SetResourceType(context.String("resource-type"));
  if (context.IsSet("resource")) resource.SetResource(context.String("resource"));
  if (context.IsSet("resource-group-id")) {
    const std::string id = context.String("resource-group-id");
    // The fetched group is used just to confirm that the ID can be found; the typed ID is what
    // goes into the resource.
    if (auto group = resourceGroupRepo.Get(id); !group) return errs::Fail(group.error());
    resource.SetResourceGroupID(id);
  }
  // The validator refuses name and ID together. Without that rule the name would be handled second
  // and set the group ID last.
  if (context.IsSet("resource-group-name")) {
    auto id = determineResourceGroup(context.String("resource-group-name"), config.CurrentAccount().GUID,
                                     resourceGroupRepo, ui);
    if (!id) return errs::Fail(id.error());
    resource.SetResourceGroupID(*id);
  }
  if (context.Bool("account-management")) resource.SetServiceType("platform_service");
  // Must stay after all the setters. With '--roles Viewer' alone none of them has run, so the
  // resource has no attributes and is given the service type 'service' instead of being left
  // empty.
  if (resource.Attributes.empty()) resource.SetServiceType("service");

  iampapv1::Policy policy;
  policy.Roles = iampapv1::ConvertRoleModels(*roles);
  policy.Resources.push_back(std::move(resource));
  return policy;
}

// Type, subject and account may each be absent, since CompleteAccessPolicy fills them in; a value
// that is present has to agree with the target.
errs::Result<> ValidateV1AccessPolicyFile(const iampapv1::Policy& policy, const PolicyFileCheck& check,
                                          const std::string& accountID, api::ResourceGroupRepository& repo) {
  if (auto common = ValidateV1PolicyCommonBody(policy, repo); !common) return common;
  if (!policy.Type.empty() && policy.Type != "access") return errs::Fail(T("'type' must be 'access'"));
  // Compares the first subject. The whole list is replaced later by the single subject of the
  // command.
  if (!policy.Subjects.empty() && !check.subjectMatches(policy.Subjects.front())) {
    return errs::Fail(check.subjectError);
  }
  // Needs at least one resource, as front() on an empty list is undefined. An empty account ID
  // passes; a different one is refused rather than silently overwritten later.
  if (const std::string account = policy.Resources.front().AccountID(); !account.empty() && account != accountID) {
    return errs::Fail(
        T("Wrong 'accountId' of target resource in 'resources'. Specify the ID of currently targeted "
          "account."));
  }
  return {};
}

errs::Result<iampapv1::Policy> BuildAccessPolicyBody(const command_registry::Context& context,
                                                     const core_config::Repository& config,
                                                     api::ServiceRoleRepository& roleRepo,
                                                     api::ResourceGroupRepository& resourceGroupRepo, terminal::UI& ui,
                                                     const PolicyFileCheck& check) {
  // check applies to the file path alone, because a body built from flags has no subjects to
  // compare.
  if (!context.IsSet("file")) return GenerateV1PolicyCommonBody(context, config, roleRepo, resourceGroupRepo, ui);
  auto policy = ReadV1PolicyFile(context.String("file"));
  if (!policy) return policy;
  if (auto valid = ValidateV1AccessPolicyFile(*policy, check, config.CurrentAccount().GUID, resourceGroupRepo);
      !valid) {
    return errs::Fail(valid.error());
  }
  return policy;
}

// Overwrites type and subjects whatever they held, so any check on a file's own values has to come
// first. The account ID is set on the first resource.
void CompleteAccessPolicy(iampapv1::Policy& policy, const std::string& accountID, iampapv1::Subject subject) {
  policy.Type = "access";
  if (!policy.Resources.empty()) policy.Resources.front().SetAccountID(accountID);
  policy.Subjects = {std::move(subject)};
}

// For example, name 'iam_id' with a service ID's IAM ID gives the subject that servicePolicyBody
// attaches.
iampapv1::Subject SingleAttributeSubject(const std::string& name, const std::string& value) {
  iampapv1::Subject subject;
  subject.Attributes.push_back({name, value});
  return subject;
}

// Puts a blank line after the synopsis and joins the examples without a separator, so each example
// has to bring its own line break. With no examples the result still ends in two line breaks.
std::string UsageWithExamples(const std::string& synopsis, const std::vector<std::string>& examples) {
  std::string out = synopsis + "\n\n";
  for (const auto& example : examples) out += example;
  return out;
}

}  // namespace commands::iam::user_policy
