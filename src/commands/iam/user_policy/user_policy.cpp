// The user policy commands.
#include "commands/iam/user_policy/user_policy.hpp"

#include "commands/iam/namespace.hpp"
#include "commands/iam/policy.hpp"
#include "commands/iam/requirement.hpp"
#include "commands/iam/user_policy/flags.hpp"
#include "commands/util/util.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::user_policy {
namespace {

using i18n::T;

std::string entity(const std::string& text) { return terminal::EntityNameColor(text); }

errs::Error invalidUserState(const std::string& typedName) {
  return errs::New(
      T("Invalid state of user {{.Name}}. Check the user account.", text::Map{{"Name", entity(typedName)}}));
}

// Argument count, then the precondition, then (create and update) the usage rules of the flags.
errs::Result<> opening(const command_registry::Context& context, size_t args, const core_config::Repository& config,
                       bool definitionFlags) {
  if (context.NArg() != args) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = CheckAccountAndIAMRequirement(config); !met) return met;
  if (definitionFlags) return ValidateAccessPolicyCommonFlags(context);
  return {};
}

// The account user of the typed name, and (unless deferred) a non-empty IAM ID.
errs::Result<models::AccountUser> accountUser(const UserPolicyDeps& d, const std::string& typedName, bool testIAMID) {
  auto user = util::GetAccountUser(d.config->CurrentAccount().GUID, typedName, *d.accountRepository);
  if (!user) return user;
  if (testIAMID && user->TalvaneUniqueId.empty()) return errs::Fail(invalidUserState(typedName));
  return user;
}

PolicyFileCheck userFileCheck(const std::string& iamID, const std::string& typedName) {
  return {[iamID](const iampapv1::Subject& subject) { return subject.IAMID() == iamID; },
          T("Incorrect 'iam_id' of target user {{.Name}}", text::Map{{"Name", entity(typedName)}})};
}

text::Map progressValues(const core_config::ReadWriter& config, const std::vector<std::string>& args) {
  text::Map values{{"OperatorName", entity(config.UserEmail())}};
  if (!args.empty()) {
    values.emplace("TargetUserName", entity(args[0]));
    values.emplace("TargetUser", entity(args[0]));
  }
  if (args.size() > 1) values.emplace("PolicyID", entity(args[1]));
  return values;
}

}  // namespace

errs::Result<> policyBelongsToUser(const iampapv1::Policy& policy, const models::AccountUser& user) {
  if (!policy.Subjects.empty() && policy.Subjects.front().IAMID() == user.TalvaneUniqueId) return {};
  return errs::Fail(T("Policy {{.ID}} is not assigned to {{.Subject}}",
                      text::Map{{"ID", entity(policy.ID)}, {"Subject", entity(user.UserId)}}));
}

// ---- user-policies ----

command_registry::CommandMetadata UserPolicies::GetMetadata() const {
  return command_registry::MetadataIn("iam", "user-policies", T("List policies of a user"),
                                      "${COMMAND_NAME} iam user-policies USER_NAME");
}

errs::Result<> UserPolicies::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 1, *d_.config, false); !opened) return opened;
  const auto args = context.Args();
  d_.ui->Say(T("Getting policies of user {{.TargetUserName}} under current account as {{.OperatorName}}...",
               progressValues(*d_.config, args)));
  auto user = accountUser(d_, args[0], true);
  if (!user) return errs::Fail(user.error());
  iampapv1::SearchParams search;
  search.AccountID = d_.config->CurrentAccount().GUID;
  search.IAMID = user->TalvaneUniqueId;
  search.Type = "access";
  auto policies = d_.policyRepository->List(search);
  if (!policies) return errs::Fail(policies.error());
  d_.ui->Ok();
  return PrintV1Policies(*policies, *d_.ui, *d_.resourceGroupRepository);
}

// ---- user-policy ----

command_registry::CommandMetadata UserPolicy::GetMetadata() const {
  return command_registry::MetadataIn("iam", "user-policy", T("Display details of a user policy"),
                                      "${COMMAND_NAME} iam user-policy USER_NAME POLICY_ID");
}

errs::Result<> UserPolicy::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 2, *d_.config, false); !opened) return opened;
  const auto args = context.Args();
  d_.ui->Say(T("Getting policy {{.PolicyID}} of user {{.TargetUserName}} under current account as {{.OperatorName}}...",
               progressValues(*d_.config, args)));
  auto user = accountUser(d_, args[0], true);
  if (!user) return errs::Fail(user.error());
  auto policy = d_.policyRepository->Get(args[1]);
  if (!policy) return errs::Fail(policy.error());
  if (auto mine = policyBelongsToUser(*policy, *user); !mine) return mine;
  d_.ui->Ok();
  return PrintV1Policy(*policy, *d_.ui, *d_.resourceGroupRepository);
}

// ---- user-policy-create ----

command_registry::CommandMetadata UserPolicyCreate::GetMetadata() const {
  return command_registry::MetadataIn(
      "iam", "user-policy-create", T("Create a user policy for resources in current account"),
      UsageWithExamples(
          "${COMMAND_NAME} iam user-policy-create USER_NAME {--file JSON_FILE | --roles ROLE_NAME1,ROLE_NAME2... "
          "[--service-name SERVICE_NAME] [--service-instance SERVICE_INSTANCE_GUID] [--region REGION] "
          "[--resource-type RESOURCE_TYPE] [--resource RESOURCE] [--resource-group-name RESOURCE_GROUP_NAME] "
          "[--resource-group-id RESOURCE_GROUP_ID] [--account-management]}",
          {
              T("EXAMPLE:\n    ${COMMAND_NAME} iam user-policy-create name@example.com --file policy.json\n        "
                "Create a user policy from a JSON file"),
              T("\n    ${COMMAND_NAME} iam user-policy-create name@example.com --roles Administrator --service-name "
                "sample-service\n        Give name@example.com Administrator role for all sample-service resources"),
              T("\n    ${COMMAND_NAME} iam user-policy-create name@example.com --roles Editor --service-name "
                "sample-service --service-instance d161aeea-fd02-40f8-a487-df1998bd69a9 --region us-south "
                "--resource-type key --resource key123\n        Give name@example.com Editor role for resource key123 "
                "of sample service instance with GUID d161aeea-fd02-40f8-a487-df1998bd69a9 in us-south region"),
              T("\n    ${COMMAND_NAME} iam user-policy-create name@example.com --roles Operator --resource-type "
                "resource-group --resource dda27e49d2a1efca58083a01dfde18f6\n        Give name@example.com Operator "
                "role for resource group with ID dda27e49d2a1efca58083a01dfde18f6"),
              T("\n    ${COMMAND_NAME} iam user-policy-create name@example.com --roles Viewer --resource-group-name "
                "sample-resource-group\n        Give name@example.com Viewer role for the members of resource group "
                "sample-resource-group"),
              T("\n    ${COMMAND_NAME} iam user-policy-create name@example.com --roles Viewer --resource-group-id "
                "dda27e49d2a1efca58083a01dfde18f6\n        Give name@example.com Viewer role for the members of "
                "resource group with ID dda27e49d2a1efca58083a01dfde18f6"),
              T("\n    ${COMMAND_NAME} iam user-policy-create name@example.com --roles Administrator "
                "--account-management\n        Give name@example.com Administrator role for all account management "
                "services"),
              T("\n    ${COMMAND_NAME} iam user-policy-create name@example.com --roles Viewer\n        Give "
                "name@example.com Viewer role for all resources in account"),
          }),
      PolicyDefinitionFlags());
}

errs::Result<> UserPolicyCreate::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 1, *d_.config, true); !opened) return opened;
  const auto args = context.Args();
  d_.ui->Say(T("Creating policy under current account for user {{.TargetUserName}} as {{.OperatorName}}...",
               progressValues(*d_.config, args)));
  auto user = accountUser(d_, args[0], false);
  if (!user) return errs::Fail(user.error());
  auto policy = BuildAccessPolicyBody(context, *d_.config, *d_.roleRepository, *d_.resourceGroupRepository, *d_.ui,
                                      userFileCheck(user->TalvaneUniqueId, args[0]));
  if (!policy) return errs::Fail(policy.error());
  if (user->TalvaneUniqueId.empty()) return errs::Fail(invalidUserState(args[0]));
  CompleteAccessPolicy(*policy, d_.config->CurrentAccount().GUID,
                       SingleAttributeSubject("iam_id", user->TalvaneUniqueId));
  auto created = d_.policyRepository->Create(*policy);
  if (!created) return errs::Fail(created.error());
  d_.ui->Ok();
  d_.ui->Say(T("User policy is successfully created"));
  d_.ui->Say("");
  return PrintV1Policy(*created, *d_.ui, *d_.resourceGroupRepository);
}

// ---- user-policy-update ----

command_registry::CommandMetadata UserPolicyUpdate::GetMetadata() const {
  return command_registry::MetadataIn(
      "iam", "user-policy-update", T("Update a user policy for resources in current account"),
      UsageWithExamples(
          "${COMMAND_NAME} iam user-policy-update USER_NAME POLICY_ID {--file JSON_FILE | [--roles "
          "ROLE_NAME1,ROLE_NAME2...] [--service-name SERVICE_NAME] [--service-instance SERVICE_INSTANCE_GUID] "
          "[--region REGION] [--resource-type RESOURCE_TYPE] [--resource RESOURCE] [--resource-group-name "
          "RESOURCE_GROUP_NAME] [--resource-group-id RESOURCE_GROUP_ID] [--account-management]}",
          {
              T("EXAMPLE:\n    ${COMMAND_NAME} iam user-policy-update name@example.com user-policy-id --file "
                "policy.json\n        Update user policy with the one in JSON file"),
              T("\n    ${COMMAND_NAME} iam user-policy-update name@example.com user-policy-id --roles Administrator "
                "--service-name sample-service\n        Update user policy to give name@example.com Administrator role "
                "for all sample-service resources"),
              T("\n    ${COMMAND_NAME} iam user-policy-update name@example.com user-policy-id --roles Editor "
                "--service-name sample-service --service-instance d161aeea-fd02-40f8-a487-df1998bd69a9 --region "
                "us-south --resource-type key --resource key123\n        Update user policy to give name@example.com "
                "Editor role for resource key123 of sample service instance with GUID "
                "d161aeea-fd02-40f8-a487-df1998bd69a9 in us-south region"),
              T("\n    ${COMMAND_NAME} iam user-policy-update name@example.com user-policy-id --roles Operator "
                "--resource-type resource-group --resource dda27e49d2a1efca58083a01dfde18f6\n        Update user "
                "policy to give name@example.com Operator role for resource group with ID "
                "dda27e49d2a1efca58083a01dfde18f6"),
              T("\n    ${COMMAND_NAME} iam user-policy-update name@example.com user-policy-id --roles Viewer "
                "--resource-group-name sample-resource-group\n        Update user policy to give name@example.com "
                "Viewer role for members of resource group sample-resource-group"),
              T("\n    ${COMMAND_NAME} iam user-policy-update name@example.com user-policy-id --roles Viewer "
                "--resource-group-id dda27e49d2a1efca58083a01dfde18f6\n        Update user policy to give "
                "name@example.com Viewer role for members of resource group with ID dda27e49d2a1efca58083a01dfde18f6"),
              T("\n    ${COMMAND_NAME} iam user-policy-update name@example.com user-policy-id --roles Administrator "
                "--account-management\n        Update user policy to give name@example.com Administrator role for all "
                "account management services"),
              T("\n    ${COMMAND_NAME} iam user-policy-update name@example.com user-policy-id --roles Viewer\n        "
                "Update user policy to give name@example.com Viewer role for all resources in account"),
          }),
      PolicyDefinitionFlags());
}

errs::Result<> UserPolicyUpdate::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 2, *d_.config, true); !opened) return opened;
  const auto args = context.Args();
  d_.ui->Say(T("Updating policy under current account for user {{.TargetUser}} as {{.OperatorName}}...",
               progressValues(*d_.config, args)));
  auto user = accountUser(d_, args[0], true);
  if (!user) return errs::Fail(user.error());
  auto current = d_.policyRepository->Get(args[1]);
  if (!current) return errs::Fail(current.error());
  if (auto mine = policyBelongsToUser(*current, *user); !mine) return mine;
  auto policy = BuildAccessPolicyBody(context, *d_.config, *d_.roleRepository, *d_.resourceGroupRepository, *d_.ui,
                                      userFileCheck(user->TalvaneUniqueId, args[0]));
  if (!policy) return errs::Fail(policy.error());
  CompleteAccessPolicy(*policy, d_.config->CurrentAccount().GUID,
                       SingleAttributeSubject("iam_id", user->TalvaneUniqueId));
  auto updated = d_.policyRepository->Update(args[1], *policy, current->Version);
  if (!updated) return errs::Fail(updated.error());
  d_.ui->Ok();
  d_.ui->Say(T("User policy is successfully updated"));
  d_.ui->Say("");
  return PrintV1Policy(*updated, *d_.ui, *d_.resourceGroupRepository);
}

// ---- user-policy-delete ----

command_registry::CommandMetadata UserPolicyDelete::GetMetadata() const {
  return command_registry::MetadataIn(
      "iam", "user-policy-delete", T("Delete a user policy"),
      "${COMMAND_NAME} iam user-policy-delete USER_ID POLICY_ID [-f, --force]",
      {command_registry::BoolFlag("force, f", T("Force deletion without confirmation"))});
}

errs::Result<> UserPolicyDelete::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 2, *d_.config, false); !opened) return opened;
  const auto args = context.Args();
  if (!context.Bool("force")) {
    auto yes = util::ConfirmDelete(
        *d_.ui,
        T("Do you really want to remove policy {{.PolicyID}} under current account for user {{.Username}}?[y/N]",
          text::Map{{"PolicyID", entity(args[1])}, {"Username", entity(args[0])}}));
    if (!yes) return errs::Fail(yes.error());
    if (!*yes) return {};
  }
  d_.ui->Say(T("Deleting policy {{.PolicyID}} under current account for user {{.TargetUser}} as {{.OperatorName}}...",
               progressValues(*d_.config, args)));
  auto user = accountUser(d_, args[0], true);
  if (!user) return errs::Fail(user.error());
  auto policy = d_.policyRepository->Get(args[1]);
  if (!policy) return errs::Fail(policy.error());
  if (auto mine = policyBelongsToUser(*policy, *user); !mine) return mine;
  if (auto deleted = d_.policyRepository->Delete(args[1]); !deleted) return deleted;
  d_.ui->Ok();
  d_.ui->Say(T("Policy {{.PolicyID}} was successfully deleted", text::Map{{"PolicyID", entity(args[1])}}));
  return {};
}

// ---- constructors ----

std::shared_ptr<UserPolicies> NewUserPolicies(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                              std::shared_ptr<iampapv1::V1PolicyRepository> policyRepository,
                                              std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepository,
                                              std::shared_ptr<api::AccountRepository> accountRepository) {
  return std::make_shared<UserPolicies>(UserPolicyDeps{&ui, std::move(config), std::move(policyRepository), nullptr,
                                                       std::move(resourceGroupRepository),
                                                       std::move(accountRepository)});
}

std::shared_ptr<UserPolicy> NewUserPolicy(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                          std::shared_ptr<iampapv1::V1PolicyRepository> policyRepository,
                                          std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepository,
                                          std::shared_ptr<api::AccountRepository> accountRepository) {
  return std::make_shared<UserPolicy>(UserPolicyDeps{&ui, std::move(config), std::move(policyRepository), nullptr,
                                                     std::move(resourceGroupRepository), std::move(accountRepository)});
}

std::shared_ptr<UserPolicyCreate> NewUserPolicyCreate(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
    std::shared_ptr<iampapv1::V1PolicyRepository> v1PolicyRepository,
    std::shared_ptr<api::ServiceRoleRepository> roleRepository,
    std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepository,
    std::shared_ptr<api::AccountRepository> accountRepository) {
  return std::make_shared<UserPolicyCreate>(
      UserPolicyDeps{&ui, std::move(config), std::move(v1PolicyRepository), std::move(roleRepository),
                     std::move(resourceGroupRepository), std::move(accountRepository)});
}

std::shared_ptr<UserPolicyUpdate> NewUserPolicyUpdate(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
    std::shared_ptr<iampapv1::V1PolicyRepository> v1PolicyRepository,
    std::shared_ptr<api::ServiceRoleRepository> roleRepository,
    std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepository,
    std::shared_ptr<api::AccountRepository> accountRepository) {
  return std::make_shared<UserPolicyUpdate>(
      UserPolicyDeps{&ui, std::move(config), std::move(v1PolicyRepository), std::move(roleRepository),
                     std::move(resourceGroupRepository), std::move(accountRepository)});
}

std::shared_ptr<UserPolicyDelete> NewUserPolicyDelete(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<iampapv1::V1PolicyRepository> v1PolicyRepository,
                                                      std::shared_ptr<api::AccountRepository> accountRepository) {
  return std::make_shared<UserPolicyDelete>(UserPolicyDeps{&ui, std::move(config), std::move(v1PolicyRepository),
                                                           nullptr, nullptr, std::move(accountRepository)});
}

}  // namespace commands::iam::user_policy
