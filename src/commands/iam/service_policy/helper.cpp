// The ownership test, the policy-file check and what the service policy commands share.
#include "commands/iam/service_policy/service_policy.hpp"
#include "commands/iam/user_policy/flags.hpp"
#include "errors/errors.hpp"
#include "helpers/uihelpers/uihelpers.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_policy {

using i18n::T;

// Holds the steps the service policy commands share. The first function compares the IAM ID of a
// policy's first subject with that of the resolved service ID; show, update and delete call it
// after both lookups and before they print or change anything. The second turns the file or flags
// into a body bound to one service ID, and the third settles argument count and output choice
// before any request is made.
errs::Result<> policyBelongsToServiceID(const iampapv1::Policy& policy, const models::ServiceID& serviceID,
                                        const std::string& typed) {
  if (!policy.Subjects.empty() && policy.Subjects.front().IAMID() == serviceID.IAMID) return {};
  return errs::Fail(
      T("Policy {{.ID}} is not assigned to {{.Subject}}",
        text::Map{{"ID", terminal::EntityNameColor(policy.ID)}, {"Subject", terminal::EntityNameColor(typed)}}));
}

errs::Result<iampapv1::Policy> servicePolicyBody(const ServicePolicyDeps& d, const command_registry::Context& context,
                                                 const models::ServiceID& serviceID, const std::string& typed) {
  const std::string iamID = serviceID.IAMID;
  // The lambda keeps its own copy of the IAM ID, so the check does not depend on the lifetime of
  // serviceID. roleRepo and resourceGroupRepo are dereferenced below and must not be null.
  const user_policy::PolicyFileCheck check{
      [iamID](const iampapv1::Subject& subject) { return subject.IAMID() == iamID; },
      T("Incorrect 'iam_id' of target service {{.Name}}", text::Map{{"Name", terminal::EntityNameColor(typed)}})};
  auto policy = user_policy::BuildAccessPolicyBody(context, *d.config, *d.roleRepo, *d.resourceGroupRepo, *d.ui, check);
  if (!policy) return policy;
  // Must follow the file check: it replaces the subjects, so a file naming another service ID
  // would otherwise go unnoticed.
  user_policy::CompleteAccessPolicy(*policy, d.config->CurrentAccount().GUID,
                                    user_policy::SingleAttributeSubject("iam_id", iamID));
  return policy;
}

errs::Result<bool> jsonMode(const command_registry::Context& context, size_t args, terminal::UI& ui) {
  if (context.NArg() != args) return errs::Fail(errors::ErrInvalidUsage());
  std::optional<std::string> output;
  if (context.IsSet("output")) output = context.String("output");
  // An error from this check ends the command even when --json is set.
  auto format = uihelpers::CheckOutputFormat(output, ui);
  if (!format) return errs::Fail(format.error());
  return context.Bool("json") || *format == "JSON";
}


}  // namespace commands::iam::service_policy
