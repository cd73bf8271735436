// The access group policy commands.
#include "commands/iam/accessgroup/policy/policy.hpp"

#include "commands/iam/accessgroup/accessgroup.hpp"
#include "commands/iam/namespace.hpp"
#include "commands/iam/policy.hpp"
#include "commands/iam/requirement.hpp"
#include "commands/iam/user_policy/flags.hpp"
#include "commands/util/util.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::accessgroup::policy {
namespace {

using i18n::T;
using user_policy::PolicyDefinitionFlags;
using user_policy::UsageWithExamples;

// Colours a name or ID for display. The result goes into message text alone; repository calls and
// ID comparisons take the raw strings, since a coloured string would not match a stored name or
// ID.
std::string entity(const std::string& text) { return terminal::EntityNameColor(text); }

// The argument count, the precondition, then (create and update) the flag rules.
errs::Result<> opening(const AccessGroupPolicyDeps& d, const command_registry::Context& context, size_t args,
                       bool definitionFlags) {
  // The count must match exactly: the list and create commands pass 1, the other three pass 2. The
  // Run methods later index Args()[0] and Args()[1] without a bounds check, so this test has to
  // come before any of those reads.
  if (context.NArg() != args) return errs::Fail(errors::ErrInvalidUsage());
  // Comes before the first repository call, because each command goes on to use the current
  // account's GUID from this same config. A failure is handed back unchanged, as both functions
  // return errs::Result<>.
  if (auto met = CheckAccountAndIAMRequirement(*d.config); !met) return met;
  // Runs only for create and update, the two commands that declare PolicyDefinitionFlags in their
  // metadata. Bad flag combinations are therefore refused before the progress line is printed or a
  // repository is called.
  if (definitionFlags) return user_policy::ValidateAccessPolicyCommonFlags(context);
  return {};
}

// The values of the progress lines.
text::Map progress(const AccessGroupPolicyDeps& d, const std::vector<std::string>& typed) {
  // Reads typed[0] unchecked, so callers run opening first. One map serves all five messages: each
  // template picks the placeholders it names, and UserName is filled with the user's email.
  text::Map values{{"GroupName", entity(typed[0])},
                   {"AccountID", entity(d.config->CurrentAccount().GUID)},
                   {"UserName", entity(d.config->UserEmail())}};
  // Only the commands that take a policy ID have a second argument. For list and create the vector
  // holds one element, and the PolicyID key is left out because their templates do not use it.
  if (typed.size() > 1) values.emplace("PolicyID", entity(typed[1]));
  return values;
}

// Turns a typed group name into one group. Names may be shared, so the lookup can give several
// groups: none is an error, one is returned without a question, and more are handed to
// ChooseAccessGroup. Callers should use the returned ID from then on, as the name alone may not
// identify the group.
errs::Result<iamuumv1::AccessGroup> getAccessGroup(const std::string& name, const std::string& accountID,
                                                   iamuumv1::AccessGroupRepository& repo, terminal::UI& ui) {
  auto found = repo.FindByName(name, accountID);
  if (!found) return errs::Fail(found.error());
  // The repository result is an optional list inside a Result. A missing list is treated like an
  // empty one, so both end in the "was not found" error below.
  const auto groups = found->value_or(std::vector<iamuumv1::AccessGroup>{});
  if (groups.size() == 1) return groups.front();
  if (groups.empty()) return errs::Fail(T("Access group {{.Name}} was not found", text::Map{{"Name", entity(name)}}));
  ui.Say(T("Multiple access groups found."));
  ui.Say("");
  // Reached with two or more groups only. Its result is returned as it is, so an error from the
  // choice ends the calling command before it touches a policy.
  return ChooseAccessGroup(groups, ui);
}

// Gives the access group ID of the first subject and ignores later ones. A policy without subjects
// gives an empty string, which callers must read as "no group"; the check also keeps front() from
// being called on an empty vector, which is undefined behaviour.
std::string firstSubjectGroup(const iampapv1::Policy& policy) {
  return policy.Subjects.empty() ? std::string() : policy.Subjects.front().AccessGroupID();
}

// Shared by the show and delete commands so that both report a mismatch in the same words. It
// returns a bare error, which the caller wraps with errs::Fail.
errs::Error notBelonging(const std::string& policyID, const std::string& groupName) {
  return errs::New(T("Policy {{.PolicyID}} does not belong to access group {{.GroupName}}",
                     text::Map{{"PolicyID", entity(policyID)}, {"GroupName", entity(groupName)}}));
}

// Fetches the policy and accepts it only if its Type is "access" and its first subject names an
// access group. The type is tested first, so a policy failing both tests is reported as not being
// an access policy. Update relies on this to stop before a policy of another kind is overwritten.
errs::Result<iampapv1::Policy> getAccessGroupPolicy(const std::string& policyID, iampapv1::V1PolicyRepository& repo) {
  auto policy = repo.Get(policyID);
  if (!policy) return policy;
  const text::Map id{{"ID", entity(policyID)}};
  if (policy->Type != "access") return errs::Fail(T("Policy {{.ID}} is not an access policy", id));
  if (firstSubjectGroup(*policy).empty()) return errs::Fail(T("Policy {{.ID}} is not an access group policy", id));
  return policy;
}

// Builds the rule that BuildAccessPolicyBody receives for a policy file: a predicate on a subject,
// and the message for a mismatch. If the group resolved to ID "g1", a subject with "g2" makes the
// predicate false. The message shows the name as typed, since that is what the user knows.
user_policy::PolicyFileCheck groupFileCheck(const std::string& groupID, const std::string& typedName) {
  // The ID is captured by value because the returned object outlives this call; a captured
  // reference could dangle by the time the predicate is run.
  return {[groupID](const iampapv1::Subject& subject) { return subject.AccessGroupID() == groupID; },
          T("Incorrect 'access_group_id' for target access group {{.Name}}", text::Map{{"Name", entity(typedName)}})};
}

// The body from the file or the flags, completed with the group as its one subject.
errs::Result<iampapv1::Policy> groupPolicyBody(const AccessGroupPolicyDeps& d, const command_registry::Context& context,
                                               const iamuumv1::AccessGroup& group, const std::string& typedName) {
  // Dereferences serviceRoleRepo and resourceGroupRepo, so this helper may be used only by
  // commands constructed with both. Create and update are; the list, show and delete constructors
  // leave the role repository null.
  auto policy = user_policy::BuildAccessPolicyBody(context, *d.config, *d.serviceRoleRepo, *d.resourceGroupRepo, *d.ui,
                                                   groupFileCheck(group.ID, typedName));
  if (!policy) return policy;
  // The account and the subject come from the config and the resolved group, not from the typed
  // name. This step follows the error check because *policy holds a value only when the build
  // succeeded.
  user_policy::CompleteAccessPolicy(*policy, d.config->CurrentAccount().GUID,
                                    user_policy::SingleAttributeSubject("access_group_id", group.ID));
  return policy;
}

}  // namespace

// ---- access-group-policies ----

command_registry::CommandMetadata AccessGroupPolicies::GetMetadata() const {
  return command_registry::MetadataIn("iam", "access-group-policies", T("List policies of an access group"),
                                      "${COMMAND_NAME} iam access-group-policies GROUP_NAME");
}

errs::Result<> AccessGroupPolicies::Run(command_registry::Context& context) {
  // An early return here leaves the UI untouched by this method. The same opening step starts all
  // five Run methods, and progress depends on it having passed.
  if (auto opened = opening(d_, context, 1, false); !opened) return opened;
  d_.ui->Say(
      T("Retrieving all policies of access group {{.GroupName}} under account {{.AccountID}} as "
        "{{.UserName}}...",
        progress(d_, context.Args())));
  const std::string accountID = d_.config->CurrentAccount().GUID;
  auto group = getAccessGroup(context.Args()[0], accountID, *d_.accessGroupRepo, *d_.ui);
  if (!group) return errs::Fail(group.error());
  // The search is narrowed three ways: to the current account, to the resolved group's ID and to
  // type "access", the same type string that getAccessGroupPolicy demands. Using the ID rather
  // than the name keeps out policies of another group with the same name.
  iampapv1::SearchParams search;
  search.AccountID = accountID;
  search.AccessGroupID = group->ID;
  search.Type = "access";
  auto policies = d_.policyRepo->List(search);
  if (!policies) return errs::Fail(policies.error());
  // Printed only once the list has been fetched, so OK does not appear above a lookup error.
  // Printing can still fail afterwards, and that error becomes the command's result.
  d_.ui->Ok();
  return PrintV1Policies(*policies, *d_.ui, *d_.resourceGroupRepo);
}

// ---- access-group-policy ----

command_registry::CommandMetadata AccessGroupPolicy::GetMetadata() const {
  return command_registry::MetadataIn("iam", "access-group-policy", T("Show details of an access group policy"),
                                      "${COMMAND_NAME} iam access-group-policy GROUP_NAME POLICY_ID");
}

// Resolves the group first and then fetches the policy by ID alone. The policy lookup knows
// nothing of the group, so the two are tied together by the ID comparison before anything is
// shown.
errs::Result<> AccessGroupPolicy::Run(command_registry::Context& context) {
  if (auto opened = opening(d_, context, 2, false); !opened) return opened;
  d_.ui->Say(
      T("Getting policy {{.PolicyID}} of access group {{.GroupName}} under account {{.AccountID}} "
        "as {{.UserName}}...",
        progress(d_, context.Args())));
  const auto args = context.Args();
  auto group = getAccessGroup(args[0], d_.config->CurrentAccount().GUID, *d_.accessGroupRepo, *d_.ui);
  if (!group) return errs::Fail(group.error());
  auto policy = d_.policyRepo->Get(args[1]);
  if (!policy) return errs::Fail(policy.error());
  // Compares IDs, not names. With a resolved group "g1", a policy whose first subject is "g2" is
  // refused, and so is one without subjects, because its owner is the empty string.
  if (firstSubjectGroup(*policy) != group->ID) return errs::Fail(notBelonging(args[1], args[0]));
  d_.ui->Ok();
  return PrintV1Policy(*policy, *d_.ui, *d_.resourceGroupRepo);
}

// ---- access-group-policy-create ----

command_registry::CommandMetadata AccessGroupPolicyCreate::GetMetadata() const {
  // The usage line and the examples are passed separately, and every example is its own
  // translatable string. The later ones start with a newline and the first carries the EXAMPLE
  // heading, so that order matters when adding one. The flags come from the shared
  // PolicyDefinitionFlags, which update declares too.
  return command_registry::MetadataIn(
      "iam", "access-group-policy-create", T("Create an access group policy"),
      UsageWithExamples(
          "${COMMAND_NAME} iam access-group-policy-create GROUP_NAME {--file @JSON_FILE | --roles "
          "ROLE_NAME1,ROLE_NAME2... [--service-name SERVICE_NAME] [--service-instance SERVICE_INSTANCE_GUID] "
          "[--region REGION] [--resource-type RESOURCE_TYPE] [--resource RESOURCE] [--resource-group-name "
          "RESOURCE_GROUP_NAME] [--resource-group-id RESOURCE_GROUP_ID] [--account-management]}",
          {
              T("EXAMPLE:\n    ${COMMAND_NAME} iam access-group-policy-create example_group --file policy.json\n       "
                " Create an access group policy from a JSON file"),
              T("\n    ${COMMAND_NAME} iam access-group-policy-create example_group --roles Administrator "
                "--service-name sample-service\n        Give example_group Administrator role for all sample-service "
                "resources"),
              T("\n    ${COMMAND_NAME} iam access-group-policy-create example_group --roles Editor --service-name "
                "sample-service --service-instance d161aeea-fd02-40f8-a487-df1998bd69a9 --region us-south "
                "--resource-type key --resource key123\n        Give example_group Editor role for resource key123 of "
                "sample service instance with GUID d161aeea-fd02-40f8-a487-df1998bd69a9 in us-south region"),
              T("\n    ${COMMAND_NAME} iam access-group-policy-create example_group --roles Operator --resource-type "
                "resource-group --resource dda27e49d2a1efca58083a01dfde18f6\n        Give example_group Operator role "
                "for resource group with ID dda27e49d2a1efca58083a01dfde18f6"),
              T("\n    ${COMMAND_NAME} iam access-group-policy-create example_group --roles Viewer "
                "--resource-group-name sample-resource-group\n        Give example_group Viewer role for the members "
                "of resource group sample-resource-group"),
              T("\n    ${COMMAND_NAME} iam access-group-policy-create example_group --roles Viewer --resource-group-id "
                "dda27e49d2a1efca58083a01dfde18f6\n        Give example_group Viewer role for the members of resource "
                "group with ID dda27e49d2a1efca58083a01dfde18f6"),
              T("\n    ${COMMAND_NAME} iam access-group-policy-create example_group --roles Administrator "
                "--account-management\n        Give example_group Administrator role for all account management "
                "services"),
              T("\n    ${COMMAND_NAME} iam access-group-policy-create example_group --roles Viewer\n        Give "
                "example_group Viewer role for all resources in account"),
          }),
      PolicyDefinitionFlags());
}

// Resolves the group, builds the body around its ID, then creates the policy. Nothing is written
// until the body is complete, so a failure in the group lookup, the flags or the policy file
// leaves no policy behind.
errs::Result<> AccessGroupPolicyCreate::Run(command_registry::Context& context) {
  if (auto opened = opening(d_, context, 1, true); !opened) return opened;
  d_.ui->Say(
      T("Creating policy for access group {{.GroupName}} under account {{.AccountID}} as "
        "{{.UserName}}...",
        progress(d_, context.Args())));
  const std::string groupName = context.Args()[0];
  auto group = getAccessGroup(groupName, d_.config->CurrentAccount().GUID, *d_.accessGroupRepo, *d_.ui);
  if (!group) return errs::Fail(group.error());
  // Takes both the group and the typed name: the ID goes into the subject and the file check, the
  // name into the error text.
  auto policy = groupPolicyBody(d_, context, *group, groupName);
  if (!policy) return errs::Fail(policy.error());
  auto created = d_.policyRepo->Create(*policy);
  if (!created) return errs::Fail(created.error());
  d_.ui->Ok();
  // The ID is taken from the created policy, because the user did not type one and this is where
  // they learn it.
  d_.ui->Say(T("Policy {{.PolicyID}} for access group {{.GroupName}} was successfully created",
               text::Map{{"PolicyID", entity(created->ID)}, {"GroupName", entity(groupName)}}));
  // By now the policy exists. An error from printing is returned as the command's result but does
  // not undo the creation, so a failed run can still have added a policy.
  return PrintV1Policy(*created, *d_.ui, *d_.resourceGroupRepo);
}

// ---- access-group-policy-update ----

command_registry::CommandMetadata AccessGroupPolicyUpdate::GetMetadata() const {
  // Here the usage text puts --roles in brackets, while create shows it as required unless --file
  // is given. Both lists of flags come from the same function, so a change to
  // PolicyDefinitionFlags alters both commands.
  return command_registry::MetadataIn(
      "iam", "access-group-policy-update", T("Update an access group policy"),
      UsageWithExamples(
          "${COMMAND_NAME} iam access-group-policy-update GROUP_NAME POLICY_ID {--file JSON_FILE | [--roles "
          "ROLE_NAME1,ROLE_NAME2...] [--service-name SERVICE_NAME] [--service-instance SERVICE_INSTANCE_GUID] "
          "[--region REGION] [--resource-type RESOURCE_TYPE] [--resource RESOURCE] [--resource-group-name "
          "RESOURCE_GROUP_NAME] [--resource-group-id RESOURCE_GROUP_ID] [--account-management]}",
          {
              T("EXAMPLE:\n    ${COMMAND_NAME} iam access-group-policy-update example_group "
                "b8638ceb-5c4d-4d58-ae06-7ad95a10c4d4 --file policy.json\n        Update access group policy with the "
                "one in JSON file"),
              T("\n    ${COMMAND_NAME} iam access-group-policy-update example_group "
                "b8638ceb-5c4d-4d58-ae06-7ad95a10c4d4 --roles Administrator --service-name sample-service\n        "
                "Update access group policy to give example_group Administrator role for all sample-service resources"),
              T("\n    ${COMMAND_NAME} iam access-group-policy-update example_group "
                "b8638ceb-5c4d-4d58-ae06-7ad95a10c4d4 --roles Operator --resource-type resource-group --resource "
                "dda27e49d2a1efca58083a01dfde18f6\n        Update access group policy to give example_group Operator "
                "role for resource group with ID dda27e49d2a1efca58083a01dfde18f6"),
              T("\n    ${COMMAND_NAME} iam access-group-policy-update example_group "
                "b8638ceb-5c4d-4d58-ae06-7ad95a10c4d4 --roles Viewer --resource-group-name sample-resource-group\n     "
                "   Update access group policy to give example_group Viewer role for members of resource group "
                "sample-resource-group"),
              T("\n    ${COMMAND_NAME} iam access-group-policy-update example_group "
                "b8638ceb-5c4d-4d58-ae06-7ad95a10c4d4 --roles Viewer --resource-group-id "
                "dda27e49d2a1efca58083a01dfde18f6\n        Update access group policy to give example_group Viewer "
                "role for members of resource group with ID dda27e49d2a1efca58083a01dfde18f6"),
          }),
      PolicyDefinitionFlags());
}

// Replaces a policy in four steps: resolve the group, fetch the current policy, build the new
// body, send it. The body is built from the flags or the file by the same helper as create; from
// the fetched policy this method uses only the version.
errs::Result<> AccessGroupPolicyUpdate::Run(command_registry::Context& context) {
  if (auto opened = opening(d_, context, 2, true); !opened) return opened;
  d_.ui->Say(
      T("Updating policy {{.PolicyID}} for access group {{.GroupName}} under account "
        "{{.AccountID}} as {{.UserName}}...",
        progress(d_, context.Args())));
  const auto args = context.Args();
  auto group = getAccessGroup(args[0], d_.config->CurrentAccount().GUID, *d_.accessGroupRepo, *d_.ui);
  if (!group) return errs::Fail(group.error());
  // Fetched before the body is built, so an unknown ID or a policy of the wrong kind ends the
  // command early. It also supplies the version needed for the update call.
  auto current = getAccessGroupPolicy(args[1], *d_.policyRepo);
  if (!current) return errs::Fail(current.error());
  auto policy = groupPolicyBody(d_, context, *group, args[0]);
  if (!policy) return errs::Fail(policy.error());
  // Sends the version read above along with the new body, so the repository is told which state of
  // the policy this update started from. Keep the fetch and this call in the same run; a version
  // from elsewhere would not describe the policy just checked.
  auto updated = d_.policyRepo->Update(args[1], *policy, current->Version);
  if (!updated) return errs::Fail(updated.error());
  d_.ui->Ok();
  d_.ui->Say(T("Policy {{.PolicyID}} for access group {{.GroupName}} was successfully updated",
               text::Map{{"PolicyID", entity(args[1])}, {"GroupName", entity(args[0])}}));
  d_.ui->Say("");
  return PrintV1Policy(*updated, *d_.ui, *d_.resourceGroupRepo);
}

// ---- access-group-policy-delete ----

command_registry::CommandMetadata AccessGroupPolicyDelete::GetMetadata() const {
  // The flag is declared with a short and a long name; Run reads it by the long one, "force", so
  // the two strings must stay in step.
  return command_registry::MetadataIn(
      "iam", "access-group-policy-delete", T("Delete an access group policy"),
      "${COMMAND_NAME} iam access-group-policy-delete GROUP_NAME POLICY_ID [-f, --force]",
      {command_registry::BoolFlag("f, force", T("Force deletion without confirmation"))});
}

// Looks up the groups itself instead of calling getAccessGroup. When several groups share the
// typed name, the policy's own group ID settles which one is meant, so the user is not asked to
// choose.
errs::Result<> AccessGroupPolicyDelete::Run(command_registry::Context& context) {
  if (auto opened = opening(d_, context, 2, false); !opened) return opened;
  d_.ui->Say(
      T("Deleting policy {{.PolicyID}} under account {{.AccountID}} for access group "
        "{{.GroupName}} as {{.UserName}}...",
        progress(d_, context.Args())));
  const auto args = context.Args();
  auto found = d_.accessGroupRepo->FindByName(args[0], d_.config->CurrentAccount().GUID);
  if (!found) return errs::Fail(found.error());
  const auto groups = found->value_or(std::vector<iamuumv1::AccessGroup>{});
  if (groups.empty()) {
    return errs::Fail(T("Access group {{.Name}} was not found", text::Map{{"Name", entity(args[0])}}));
  }
  auto policy = d_.policyRepo->Get(args[1]);
  if (!policy) return errs::Fail(policy.error());
  // Kept in a local because it is compared with every candidate group in the loop below.
  const std::string owner = firstSubjectGroup(*policy);
  bool belongs = false;
  // True once one candidate has the owner's ID. With groups "g1" and "g2" both called "dev" and an
  // owner of "g2", the first pass gives false and the second true. The test for an empty owner
  // stops a policy without a group from matching a group whose ID is blank.
  for (const auto& group : groups) belongs = belongs || (!owner.empty() && group.ID == owner);
  if (!belongs) return errs::Fail(notBelonging(args[1], args[0]));
  // Asked after the ownership check, so the user is not prompted about a policy that would be
  // refused anyway. With --force the question is skipped, but the lookups and the ownership check
  // above still apply.
  if (!context.Bool("force")) {
    auto yes = util::ConfirmDelete(*d_.ui, T("Do you really want to remove policy {{.PolicyID}} under current account "
                                             "for access group {{.GroupName}}?[y/N]",
                                             text::Map{{"PolicyID", entity(args[1])}, {"GroupName", entity(args[0])}}));
    // Two different outcomes: a failed prompt is an error, while a plain "no" ends the command
    // successfully, with nothing deleted and no OK printed.
    if (!yes) return errs::Fail(yes.error());
    if (!*yes) return {};
  }
  // The ID has passed the ownership check by this point. The success lines follow only if the
  // repository reports no error.
  if (auto deleted = d_.policyRepo->Delete(args[1]); !deleted) return deleted;
  d_.ui->Ok();
  d_.ui->Say(T("Policy {{.PolicyID}} for access group {{.GroupName}} was successfully deleted",
               text::Map{{"PolicyID", entity(args[1])}, {"GroupName", entity(args[0])}}));
  return {};
}

// ---- constructors ----

std::shared_ptr<AccessGroupPolicies> NewAccessGroupPolicies(terminal::UI& ui, ConfigPtr config,
                                                            PolicyRepoPtr policyRepo, GroupRepoPtr accessGroupRepo,
                                                            ResourceGroupRepoPtr resourceGroupRepo) {
  // The command keeps the address of ui, so the UI must outlive it. The last member, the role
  // repository, is null because listing does not build a policy body.
  return std::make_shared<AccessGroupPolicies>(AccessGroupPolicyDeps{&ui, std::move(config), std::move(policyRepo),
                                                                     std::move(accessGroupRepo),
                                                                     std::move(resourceGroupRepo), nullptr});
}

std::shared_ptr<AccessGroupPolicy> NewAccessGroupPolicy(terminal::UI& ui, ConfigPtr config, PolicyRepoPtr policyRepo,
                                                        GroupRepoPtr accessGroupRepo,
                                                        ResourceGroupRepoPtr resourceGroupRepo) {
  // The role repository is null here as well: showing a policy needs the resource group repository
  // for printing, but no role lookup of its own.
  return std::make_shared<AccessGroupPolicy>(AccessGroupPolicyDeps{&ui, std::move(config), std::move(policyRepo),
                                                                   std::move(accessGroupRepo),
                                                                   std::move(resourceGroupRepo), nullptr});
}

std::shared_ptr<AccessGroupPolicyCreate> NewAccessGroupPolicyCreate(terminal::UI& ui, ConfigPtr config,
                                                                    PolicyRepoPtr v1PolicyRepo,
                                                                    GroupRepoPtr accessGroupRepo,
                                                                    ResourceGroupRepoPtr resourceGroupRepo,
                                                                    RoleRepoPtr serviceRoleRepo) {
  // Create fills all six members, since groupPolicyBody dereferences both of the last two. The
  // initialiser is positional, so its order must follow the fields of AccessGroupPolicyDeps.
  return std::make_shared<AccessGroupPolicyCreate>(
      AccessGroupPolicyDeps{&ui, std::move(config), std::move(v1PolicyRepo), std::move(accessGroupRepo),
                            std::move(resourceGroupRepo), std::move(serviceRoleRepo)});
}

std::shared_ptr<AccessGroupPolicyUpdate> NewAccessGroupPolicyUpdate(terminal::UI& ui, ConfigPtr config,
                                                                    PolicyRepoPtr v1PolicyRepository,
                                                                    RoleRepoPtr roleRepository,
                                                                    ResourceGroupRepoPtr resourceGroupRepository,
                                                                    GroupRepoPtr accessGroupRepository) {
  // The parameters arrive in a different order from create's: roles, resource groups, then access
  // groups. They are put back into the struct's order here, so check each position when changing
  // either list.
  return std::make_shared<AccessGroupPolicyUpdate>(
      AccessGroupPolicyDeps{&ui, std::move(config), std::move(v1PolicyRepository), std::move(accessGroupRepository),
                            std::move(resourceGroupRepository), std::move(roleRepository)});
}

std::shared_ptr<AccessGroupPolicyDelete> NewAccessGroupPolicyDelete(terminal::UI& ui, ConfigPtr config,
                                                                    PolicyRepoPtr v1PolicyRepository,
                                                                    GroupRepoPtr accessGroupRepository) {
  // Both trailing repositories are null. Delete neither builds a body nor prints policy details,
  // and code added to its Run must not dereference them unless this constructor is extended.
  return std::make_shared<AccessGroupPolicyDelete>(AccessGroupPolicyDeps{
      &ui, std::move(config), std::move(v1PolicyRepository), std::move(accessGroupRepository), nullptr, nullptr});
}

}  // namespace commands::iam::accessgroup::policy
