// The "iam service-policy-update" command.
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

// Replaces the definition of an existing policy of one service ID. Run checks usage, account and
// flags, resolves the service ID, and fetches the current policy, which serves both the ownership
// test and the version passed to the update. The new body comes from servicePolicyBody, as in the
// create command, and the repository's answer is printed at the end.
command_registry::CommandMetadata ServicePolicyUpdate::GetMetadata() const {
  // A copy, so that adding the force flag leaves the shared static list alone.
  auto flags = user_policy::PolicyDefinitionFlags();
  flags.push_back(command_registry::BoolFlag("f, force", T("Update service policy without confirmation")));
  return command_registry::MetadataIn(
      "iam", "service-policy-update", T("Update a service policy"),
      "${COMMAND_NAME} iam service-policy-update SERVICE_ID POLICY_ID {--file JSON_FILE | [-r, --roles "
      "ROLE_NAME1,ROLE_NAME2...] [--service-name SERVICE_NAME] [--service-instance SERVICE_INSTANCE_GUID] "
      "[--region REGION] [--resource-type RESOURCE_TYPE] [--resource RESOURCE] [--resource-group-name "
      "RESOURCE_GROUP_NAME] [--resource-group-id RESOURCE_GROUP_ID] [--account-management]} [-f, --force]",
      std::move(flags));
}

errs::Result<> ServicePolicyUpdate::Run(command_registry::Context& context) {
  if (context.NArg() != 2) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = CheckAccountAndIAMRequirement(*d_.config); !met) return met;
  if (auto valid = user_policy::ValidateAccessPolicyCommonFlags(context); !valid) return valid;
  const bool force = context.Bool("force");
  const auto args = context.Args();
  d_.ui->Say(T("Updating policy {{.PolicyID}} under {{.Scope}} for service ID {{.ServiceIDName}} as {{.UserEmail}}...",
               text::Map{{"PolicyID", terminal::EntityNameColor(args[1])},
                         {"Scope", terminal::EntityNameColor(T("current account"))},
                         {"ServiceIDName", terminal::EntityNameColor(args[0])},
                         {"UserEmail", terminal::EntityNameColor(d_.config->UserEmail())}}));
  auto serviceID = service_id::AttemptToGetServiceIDByNameOrUUID(*d_.ui, *d_.serviceIDRepo, *d_.config, args[0], force);
  if (!serviceID) return errs::Fail(serviceID.error());
  // The current policy is needed for its subjects and its Version. Its roles and resources are not
  // read.
  auto current = d_.policyRepo->Get(args[1]);
  if (!current) return errs::Fail(current.error());
  // Tested on the stored policy, not on the new body: CompleteAccessPolicy gives the body this
  // service ID as subject, so a test there would pass for a policy of any owner.
  if (auto mine = policyBelongsToServiceID(*current, *serviceID, args[0]); !mine) return mine;
  // Built from the file or flags alone, without merging. If the stored policy has a region and the
  // command gives just roles and a service name, the body sent has no region.
  auto policy = servicePolicyBody(d_, context, *serviceID, args[0]);
  if (!policy) return errs::Fail(policy.error());
  // The version comes from the policy fetched above, not from the new body, so the Get cannot be
  // dropped even if the ownership test moves elsewhere.
  auto updated = d_.policyRepo->Update(args[1], *policy, current->Version);
  if (!updated) return errs::Fail(updated.error());
  d_.ui->Ok();
  d_.ui->Say(T("Service policy is successfully updated"));
  d_.ui->Say("");
  return PrintV1Policy(*updated, *d_.ui, *d_.resourceGroupRepo);
}

std::shared_ptr<ServicePolicyUpdate> NewServicePolicyUpdate(terminal::UI& ui, ConfigPtr config,
                                                            ResourceGroupRepoPtr resourceGroupRepo,
                                                            ServiceIDRepoPtr serviceIDRepo, PolicyRepoPtr v1PolicyRepo,
                                                            RoleRepoPtr roleRepo) {
  // roleRepo is needed although the command handles policies: role names from the flags are looked
  // up through it.
  return std::make_shared<ServicePolicyUpdate>(ServicePolicyDeps{&ui, std::move(config), std::move(resourceGroupRepo),
                                                                 std::move(serviceIDRepo), std::move(v1PolicyRepo),
                                                                 std::move(roleRepo)});
}

}  // namespace commands::iam::service_policy
