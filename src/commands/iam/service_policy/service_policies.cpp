// The "iam service-policies" command.
#include "commands/cf_wrapper.hpp"
#include "commands/iam/policy.hpp"
#include "commands/iam/requirement.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "commands/iam/service_policy/service_policy.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_policy {

using i18n::T;

// Lists the access policies of one service ID. Run settles the output mode first, because that
// decides whether a progress line may be printed, then checks the account requirement, resolves
// the typed name or UUID, and searches by account and IAM ID. The result goes out either as JSON
// or through the policy printer, which also gets the resource group repository.
command_registry::CommandMetadata ServicePolicies::GetMetadata() const {
  return command_registry::MetadataIn(
      "iam", "service-policies", T("List all service policies of specified service"),
      "${COMMAND_NAME} iam service-policies SERVICE_ID [--output FORMAT] [-f, --force]",
      {command_registry::Hidden(command_registry::BoolFlag("json", T("Display policy in JSON format"))),
       command_registry::BoolFlag("f, force", T("Display service policies without confirmation")),
       commands::OutputFlag()});
}

errs::Result<> ServicePolicies::Run(command_registry::Context& context) {
  auto json = jsonMode(context, 1, *d_.ui);
  if (!json) return errs::Fail(json.error());
  if (auto met = CheckAccountAndIAMRequirement(*d_.config); !met) return met;
  const bool force = context.Bool("force");
  const std::string accountID = d_.config->CurrentAccount().GUID;
  // The index is valid because jsonMode has already refused anything but exactly one argument.
  const std::string typed = context.Args()[0];
  // In JSON mode Run writes neither this line nor the Ok below, so that they do not mix with the
  // document.
  if (!*json) {
    d_.ui->Say(T("Getting all policies of service ID {{.ServiceID}} under {{.Scope}} as {{.UserEmail}}...",
                 text::Map{{"ServiceID", terminal::EntityNameColor(typed)},
                           {"Scope", terminal::EntityNameColor(accountID)},
                           {"UserEmail", terminal::EntityNameColor(d_.config->UserEmail())}}));
  }
  // Run asks no question of its own; force is handed on to the lookup.
  auto serviceID = service_id::AttemptToGetServiceIDByNameOrUUID(*d_.ui, *d_.serviceIDRepo, *d_.config, typed, force);
  if (!serviceID) return errs::Fail(serviceID.error());
  iampapv1::SearchParams search;
  search.AccountID = accountID;
  search.IAMID = serviceID->IAMID;
  // The same type that CompleteAccessPolicy writes, so policies made by the create command match
  // this search.
  search.Type = "access";
  auto policies = d_.policyRepo->List(search);
  if (!policies) return errs::Fail(policies.error());
  if (*json) return uihelpers::PrintPrettyJSON(*d_.ui, *policies);
  d_.ui->Ok();
  // An empty list is no error here and goes to the printer as it is.
  return PrintV1Policies(*policies, *d_.ui, *d_.resourceGroupRepo);
}

std::shared_ptr<ServicePolicies> NewServicePolicies(terminal::UI& ui, ConfigPtr config,
                                                    ResourceGroupRepoPtr resourceGroupRepo,
                                                    ServiceIDRepoPtr serviceIDRepo, PolicyRepoPtr policyRepo) {
  // The last member, roleRepo, stays null, so Run must not call anything that needs roles, such as
  // servicePolicyBody.
  return std::make_shared<ServicePolicies>(ServicePolicyDeps{&ui, std::move(config), std::move(resourceGroupRepo),
                                                             std::move(serviceIDRepo), std::move(policyRepo), nullptr});
}

}  // namespace commands::iam::service_policy
