// The "iam service-policy-create" command.
#include "commands/iam/policy.hpp"
#include "commands/iam/requirement.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "commands/iam/service_policy/service_policy.hpp"
#include "commands/iam/user_policy/flags.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_policy {

using i18n::T;

// Creates an access policy for one service ID. Run checks usage, account and flag combinations
// before it prints or looks up anything, then resolves the service ID, whose IAM ID
// servicePolicyBody needs for the subject. The body goes to the policy repository, and what comes
// back from there is shown to the user. Each step ends the command with its error, so nothing is
// created unless all earlier steps succeed.
command_registry::CommandMetadata ServicePolicyCreate::GetMetadata() const {
  // Plain auto makes a copy. PolicyDefinitionFlags returns a reference to one static list shared
  // with the update command, and the force flag must not end up in that list.
  auto flags = user_policy::PolicyDefinitionFlags();
  flags.push_back(command_registry::BoolFlag("f, force", T("Create service policy without confirmation")));
  return command_registry::MetadataIn(
      "iam", "service-policy-create", T("Create a service policy"),
      "${COMMAND_NAME} iam service-policy-create SERVICE_ID {--file JSON_FILE | -r, --roles "
      "ROLE_NAME1,ROLE_NAME2... [--service-name SERVICE_NAME] [--service-instance SERVICE_INSTANCE_GUID] "
      "[--region REGION] [--resource-type RESOURCE_TYPE] [--resource RESOURCE] [--resource-group-name "
      "RESOURCE_GROUP_NAME] [--resource-group-id RESOURCE_GROUP_ID] [--account-management]} [-f, --force]",
      std::move(flags));
}

errs::Result<> ServicePolicyCreate::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = CheckAccountAndIAMRequirement(*d_.config); !met) return met;
  // Has to run before servicePolicyBody, which does not check for itself that the flags fit
  // together.
  if (auto valid = user_policy::ValidateAccessPolicyCommonFlags(context); !valid) return valid;
  const bool force = context.Bool("force");
  const std::string typed = context.Args()[0];
  d_.ui->Say(T("Creating policy under {{.Scope}} for service ID {{.ServiceID}} as {{.UserEmail}}...",
               text::Map{{"Scope", terminal::EntityNameColor(T("current account"))},
                         {"ServiceID", terminal::EntityNameColor(typed)},
                         {"UserEmail", terminal::EntityNameColor(d_.config->UserEmail())}}));
  // Resolved before the body is built: both the check on a policy file and the final subject
  // compare or use this IAM ID.
  auto serviceID = service_id::AttemptToGetServiceIDByNameOrUUID(*d_.ui, *d_.serviceIDRepo, *d_.config, typed, force);
  if (!serviceID) return errs::Fail(serviceID.error());
  auto policy = servicePolicyBody(d_, context, *serviceID, typed);
  if (!policy) return errs::Fail(policy.error());
  auto created = d_.policyRepo->Create(*policy);
  if (!created) return errs::Fail(created.error());
  d_.ui->Ok();
  d_.ui->Say(T("Service policy is successfully created"));
  d_.ui->Say("");
  // Prints the policy returned by Create, not the body that was sent, so the output reflects the
  // repository's answer.
  return PrintV1Policy(*created, *d_.ui, *d_.resourceGroupRepo);
}

std::shared_ptr<ServicePolicyCreate> NewServicePolicyCreate(terminal::UI& ui, ConfigPtr config,
                                                            ResourceGroupRepoPtr resourceGroupRepo,
                                                            ServiceIDRepoPtr serviceIDRepo, PolicyRepoPtr v1PolicyRepo,
                                                            RoleRepoPtr roleRepo) {
  // All six members are filled; servicePolicyBody dereferences both roleRepo and
  // resourceGroupRepo.
  return std::make_shared<ServicePolicyCreate>(ServicePolicyDeps{&ui, std::move(config), std::move(resourceGroupRepo),
                                                                 std::move(serviceIDRepo), std::move(v1PolicyRepo),
                                                                 std::move(roleRepo)});
}

}  // namespace commands::iam::service_policy
