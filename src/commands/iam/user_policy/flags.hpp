// The ten policy-definition flags of the six access-policy create and update commands, their usage
// rules, the policy body built from them, and the steps every access-policy family shares.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "api/iampap/iampapv1/iampapv1.hpp"
#include "api/resource_groups.hpp"
#include "api/service_roles.hpp"
#include "command_registry/context.hpp"
#include "command_registry/flag.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands::iam::user_policy {

/// --file, --roles, --service-name, --service-instance, --region, --resource-type, --resource,
/// --resource-group-name, --resource-group-id, --account-management; English usage texts.
const std::vector<command_registry::Flag>& PolicyDefinitionFlags();

/// The usage rules over which of the flags stand on the command line (never their values); a broken
/// rule is an InvalidUsageError with its message.
errs::Result<> ValidateAccessPolicyCommonFlags(const command_registry::Context& context);

/// The roles of --roles and one resource built from the flags; no type, subject or account.
errs::Result<iampapv1::Policy> GenerateV1PolicyCommonBody(const command_registry::Context& context,
                                                          const core_config::Repository& config,
                                                          api::ServiceRoleRepository& roleRepo,
                                                          api::ResourceGroupRepository& resourceGroupRepo,
                                                          terminal::UI& ui);

/// The ID of the account's one resource group of that exact name; several are the user's choice.
errs::Result<std::string> determineResourceGroup(const std::string& name, const std::string& accountID,
                                                 api::ResourceGroupRepository& repo, terminal::UI& ui);

/// What a policy file must be for one family: the first subject (when there is one) has to pass
/// `subjectMatches`, else `subjectError`.
struct PolicyFileCheck {
  std::function<bool(const iampapv1::Subject&)> subjectMatches;
  std::string subjectError;
};

/// The checks of a policy file, first failure wins: the common body checks, type empty or "access",
/// the first subject, and the first resource's "accountId" empty or the account's.
errs::Result<> ValidateV1AccessPolicyFile(const iampapv1::Policy& policy, const PolicyFileCheck& check,
                                          const std::string& accountID, api::ResourceGroupRepository& repo);

/// From --file (read, then checked) or else from the flags.
errs::Result<iampapv1::Policy> BuildAccessPolicyBody(const command_registry::Context& context,
                                                     const core_config::Repository& config,
                                                     api::ServiceRoleRepository& roleRepo,
                                                     api::ResourceGroupRepository& resourceGroupRepo, terminal::UI& ui,
                                                     const PolicyFileCheck& check);

/// Type "access", "accountId" appended to the first resource unless it has one, and `subject` as the
/// only subject.
void CompleteAccessPolicy(iampapv1::Policy& policy, const std::string& accountID, iampapv1::Subject subject);

/// A subject of one attribute.
iampapv1::Subject SingleAttributeSubject(const std::string& name, const std::string& value);

/// The usage text: the synopsis, two line breaks, then the examples as they are.
std::string UsageWithExamples(const std::string& synopsis, const std::vector<std::string>& examples);

}  // namespace commands::iam::user_policy
