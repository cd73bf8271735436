// The "iam service-policy" command.
#include "commands/iam/service_policy/service_policy.hpp"

#include "commands/cf_wrapper.hpp"
#include "commands/iam/policy.hpp"
#include "commands/iam/requirement.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "common/jsonrec/codec.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_policy {

using i18n::T;

// Shows one policy of one service ID. Run resolves the service ID and fetches the policy in two
// separate lookups, then requires that the two belong together before it prints anything of the
// policy. As in the list command, the output mode is settled first and decides between bare JSON
// and the progress line, Ok and formatted details.
command_registry::CommandMetadata ServicePolicy::GetMetadata() const {
  return command_registry::MetadataIn(
      "iam", "service-policy", T("Display details of a service policy"),
      "${COMMAND_NAME} iam service-policy SERVICE_ID POLICY_ID [--output FORMAT] [-f, --force]",
      {command_registry::Hidden(command_registry::BoolFlag("json", T("Display policy in JSON format"))),
       command_registry::BoolFlag("f, force", T("Display service policy without confirmation")),
       commands::OutputFlag()});
}

errs::Result<> ServicePolicy::Run(command_registry::Context& context) {
  auto json = jsonMode(context, 2, *d_.ui);
  if (!json) return errs::Fail(json.error());
  if (auto met = CheckAccountAndIAMRequirement(*d_.config); !met) return met;
  const bool force = context.Bool("force");
  // jsonMode has required exactly two arguments, so args[0] (service ID) and args[1] (policy ID)
  // exist.
  const auto args = context.Args();
  if (!*json) {
    d_.ui->Say(T("Getting policy {{.PolicyID}} of service ID {{.ServiceIDName}} under {{.Scope}} as {{.UserEmail}}...",
                 text::Map{{"PolicyID", terminal::EntityNameColor(args[1])},
                           {"ServiceIDName", terminal::EntityNameColor(args[0])},
                           {"Scope", terminal::EntityNameColor(T("current account"))},
                           {"UserEmail", terminal::EntityNameColor(d_.config->UserEmail())}}));
  }
  auto serviceID = service_id::AttemptToGetServiceIDByNameOrUUID(*d_.ui, *d_.serviceIDRepo, *d_.config, args[0], force);
  if (!serviceID) return errs::Fail(serviceID.error());
  // This lookup uses the policy ID alone and knows nothing of the service ID, which is why the
  // ownership test has to follow.
  auto policy = d_.policyRepo->Get(args[1]);
  if (!policy) return errs::Fail(policy.error());
  // The typed text is passed along for the error message; the comparison itself uses the resolved
  // IAM ID.
  if (auto mine = policyBelongsToServiceID(*policy, *serviceID, args[0]); !mine) return mine;
  // Leaves before Ok, so that Run adds no status text to the JSON.
  if (*json) {
    d_.ui->Say(jsonrec::Marshal(*policy));
    return {};
  }
  d_.ui->Ok();
  return PrintV1Policy(*policy, *d_.ui, *d_.resourceGroupRepo);
}

std::shared_ptr<ServicePolicy> NewServicePolicy(terminal::UI& ui, ConfigPtr config,
                                                ResourceGroupRepoPtr resourceGroupRepo, ServiceIDRepoPtr serviceIDRepo,
                                                PolicyRepoPtr policyRepo) {
  // roleRepo is null here: showing a policy does not build a body, and Run must keep to the other
  // repositories.
  return std::make_shared<ServicePolicy>(ServicePolicyDeps{&ui, std::move(config), std::move(resourceGroupRepo),
                                                           std::move(serviceIDRepo), std::move(policyRepo), nullptr});
}

}  // namespace commands::iam::service_policy
