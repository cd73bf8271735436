// The "iam service-policy-delete" command.
#include "commands/iam/requirement.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "commands/iam/service_policy/service_policy.hpp"
#include "commands/util/util.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_policy {

using i18n::T;

// Deletes one policy of one service ID. Run asks for confirmation before any lookup unless force
// is set, then resolves the service ID, fetches the policy and tests that it belongs to that
// service ID. The delete call comes last, since it takes the policy ID alone and would not notice
// a policy of another service ID.
command_registry::CommandMetadata ServicePolicyDelete::GetMetadata() const {
  return command_registry::MetadataIn("iam", "service-policy-delete", T("Delete a service policy"),
                                      "${COMMAND_NAME} iam service-policy-delete SERVICE_ID POLICY_ID [-f, --force]",
                                      {command_registry::BoolFlag("f, force", T("Delete without confirmation"))});
}

errs::Result<> ServicePolicyDelete::Run(command_registry::Context& context) {
  if (context.NArg() != 2) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = CheckAccountAndIAMRequirement(*d_.config); !met) return met;
  const bool force = context.Bool("force");
  const auto args = context.Args();
  const std::string scope = terminal::EntityNameColor(T("current account"));
  // The question quotes the arguments as typed, because nothing has been looked up yet. Declining
  // therefore costs no service ID or policy request.
  if (!force) {
    auto yes = util::ConfirmDelete(*d_.ui, T("Really delete policy {{.PolicyID}} of service ID {{.ServiceID}} under "
                                             "{{.Scope}} ? [y/N]",
                                             text::Map{{"PolicyID", terminal::EntityNameColor(args[1])},
                                                       {"ServiceID", terminal::EntityNameColor(args[0])},
                                                       {"Scope", scope}}));
    if (!yes) return errs::Fail(yes.error());
    // A refusal is a normal end: the command reports success, prints no Ok and deletes nothing. A
    // failure to get an answer is returned as an error above.
    if (!*yes) return {};
  }
  d_.ui->Say(T("Deleting policy {{.PolicyID}} under {{.Scope}} for service ID {{.ServiceID}} as {{.UserEmail}}...",
               text::Map{{"PolicyID", terminal::EntityNameColor(args[1])},
                         {"Scope", scope},
                         {"ServiceID", terminal::EntityNameColor(args[0])},
                         {"UserEmail", terminal::EntityNameColor(d_.config->UserEmail())}}));
  // With force the question above is skipped, and the same flag is handed on to this lookup.
  auto serviceID = service_id::AttemptToGetServiceIDByNameOrUUID(*d_.ui, *d_.serviceIDRepo, *d_.config, args[0], force);
  if (!serviceID) return errs::Fail(serviceID.error());
  auto policy = d_.policyRepo->Get(args[1]);
  if (!policy) return errs::Fail(policy.error());
  // Keep this between Get and Delete. If policy P is assigned to service ID A and the user types
  // B, the command stops here with P untouched.
  if (auto mine = policyBelongsToServiceID(*policy, *serviceID, args[0]); !mine) return mine;
  if (auto deleted = d_.policyRepo->Delete(args[1]); !deleted) return deleted;
  d_.ui->Ok();
  d_.ui->Say(
      T("Policy {{.PolicyID}} is successfully deleted", text::Map{{"PolicyID", terminal::EntityNameColor(args[1])}}));
  return {};
}

std::shared_ptr<ServicePolicyDelete> NewServicePolicyDelete(terminal::UI& ui, ConfigPtr config,
                                                            ServiceIDRepoPtr serviceIDRepo,
                                                            PolicyRepoPtr v1PolicyRepo) {
  // The two null members are resourceGroupRepo and roleRepo. Initialisation goes by position, so a
  // reordering of ServicePolicyDeps has to be matched here.
  return std::make_shared<ServicePolicyDelete>(
      ServicePolicyDeps{&ui, std::move(config), nullptr, std::move(serviceIDRepo), std::move(v1PolicyRepo), nullptr});
}

}  // namespace commands::iam::service_policy
