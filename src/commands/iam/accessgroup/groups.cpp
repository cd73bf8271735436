// The access group commands: access-groups, access-group, access-group-create, access-group-update and
// access-group-delete.
#include "commands/iam/accessgroup/accessgroup.hpp"
#include "commands/iam/requirement.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "commands/util/util.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::accessgroup {
namespace {

using command_registry::BoolFlag;
using command_registry::StringFlag;
using i18n::T;

// Shared start of the four commands that take one GROUP_NAME. The argument count is tested first,
// so a usage error is reported before the account and IAM check runs. Once this succeeds, a caller
// may read context.Args()[0] without a bounds test of its own.
errs::Result<> opening(const command_registry::Context& context, const core_config::Repository& config) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  return CheckAccountAndIAMRequirement(config);
}

// Turns an answer without a list into an empty vector, so callers need one test, empty(), for both
// "no list" and "a list with nothing in it". The optional is taken by value: callers hand it over
// with std::move and the vector is moved out, not copied.
std::vector<iamuumv1::AccessGroup> orEmpty(std::optional<std::vector<iamuumv1::AccessGroup>> groups) {
  return groups ? std::move(*groups) : std::vector<iamuumv1::AccessGroup>{};
}

// An empty list gives a sentence in place of a table that has headings and no rows. Both callers
// print Ok beforehand, since finding no group counts as success.
void printGroupTable(terminal::UI& ui, const std::vector<iamuumv1::AccessGroup>& groups) {
  if (groups.empty()) {
    ui.Say(T("No access group found"));
    return;
  }
  auto table = ui.Table({T("Name"), "ID", T("Description")});
  for (const auto& g : groups) table->Add({g.Name, g.ID, g.Description});
  table->Print();
}

// With idOnly the output is the bare ID, without the blank line and the labels. Otherwise the
// group becomes a two-column table with empty headings, label on the left and value on the right.
void printAccessGroup(terminal::UI& ui, const iamuumv1::AccessGroup& group, bool idOnly) {
  if (idOnly) {
    ui.Say(group.ID);
    return;
  }
  ui.Say("");
  auto table = ui.Table({"", ""});
  table->Add({T("Name:"), group.Name});
  table->Add({T("ID:"), group.ID});
  table->Add({T("Description:"), group.Description});
  table->Print();
}

// The ID of the one group of that name; several are the user's choice, or with `force` an error.
errs::Result<std::string> uniqueGroupID(const AccessGroupDeps& d, const std::string& name, bool force) {
  auto found = d.accessGroupRepo->FindByName(name, d.config->CurrentAccount().GUID);
  if (!found) return errs::Fail(found.error());
  // The answer has two layers: the Result tells whether the call worked, and the optional inside
  // it may hold no list. The error has to be handled before *found is read, which is why orEmpty
  // comes after the test above.
  const auto groups = orEmpty(std::move(*found));
  if (groups.empty()) return errs::Fail(T("Access group {{.Name}} was not found", text::Map{{"Name", entity(name)}}));
  if (groups.size() == 1) return groups.front().ID;
  // With force there is no prompt, so a shared name has to fail here. Taking groups.front()
  // instead would let an update or a delete act on a group the user never picked. One match is
  // returned above whatever force says; two matches fail with force and lead to the choice without
  // it.
  if (force) return errs::Fail(T("Multiple access groups found."));
  d.ui->Say(T("Multiple access groups found."));
  d.ui->Say("");
  auto chosen = ChooseAccessGroup(groups, *d.ui);
  if (!chosen) return errs::Fail(chosen.error());
  return chosen->ID;
}

// Keeps the groups of which the member is one; the first failed test ends the listing.
errs::Result<> printGroupsWithMember(const AccessGroupDeps& d, const std::vector<iamuumv1::AccessGroup>& groups,
                                     const std::string& memberID) {
  // The kept groups are collected in full before anything is printed, so a failed test leaves
  // neither an Ok nor half a table. Each group tested costs one IsMemberOf call: an account with
  // 40 groups needs 40 of them when none fails.
  std::vector<iamuumv1::AccessGroup> kept;
  for (const auto& group : groups) {
    auto member = d.accessGroupMemberRepo->IsMemberOf(group.ID, memberID);
    // Two different questions: !member means the call failed, while *member is its yes or no.
    // Testing just the Result would keep each group for which the call worked, member or not.
    if (!member) return errs::Fail(member.error());
    if (*member) kept.push_back(group);
  }
  d.ui->Ok();
  printGroupTable(*d.ui, kept);
  return {};
}

}  // namespace

// ---- access-groups ----

command_registry::CommandMetadata AccessGroups::GetMetadata() const {
  // The flags are declared independently of each other; the rule that they exclude each other is
  // enforced in Run.
  return command_registry::MetadataIn(
      "iam", "access-groups", T("List access groups under current account"),
      "${COMMAND_NAME} iam access-groups [-u USER_NAME | -s SERVICE_ID_NAME]",
      {StringFlag("u", T("List access groups the user belongs to. This flag is exclusive to '-s'.")),
       StringFlag("s", T("List access groups the service ID belongs to. This flag is exclusive to '-u'."))});
}

// Works in one of two ways. Without a flag the account's list is printed as it came; with -u or -s
// the same list is filtered by asking, group by group, whether the member belongs to it. That test
// takes an ID, so the typed name is first turned into one.
errs::Result<> AccessGroups::Run(command_registry::Context& context) {
  if (context.NArg() != 0) return errs::Fail(errors::ErrInvalidUsage());
  if (context.IsSet("u") && context.IsSet("s")) return errs::Fail(T("'-u' and '-s' are exclusive"));
  if (auto met = CheckAccountAndIAMRequirement(*d_.config); !met) return met;

  // accountID stays plain because the repositories are called with it, and entity() is applied to
  // it inside the messages. username is already wrapped for display here, so it belongs in
  // messages and not in a lookup.
  const std::string accountID = d_.config->CurrentAccount().GUID;
  const std::string username = entity(d_.config->UserEmail());
  if (!context.IsSet("u") && !context.IsSet("s")) {
    d_.ui->Say(T("Retrieving all access groups under account {{.AccountID}} as {{.Username}}...",
                 text::Map{{"AccountID", entity(accountID)}, {"Username", username}}));
    auto groups = d_.accessGroupRepo->List(accountID);
    if (!groups) return errs::Fail(groups.error());
    d_.ui->Ok();
    printGroupTable(*d_.ui, orEmpty(std::move(*groups)));
    return {};
  }

  // Exactly one of the flags is set at this point: both together were rejected above and the case
  // of neither has returned. So a false byUser means -s.
  const bool byUser = context.IsSet("u");
  const std::string member = context.String(byUser ? "u" : "s");
  d_.ui->Say(
      T("Retrieving all access groups to which {{.Member}} belongs under account {{.AccountID}} as "
        "{{.Username}}...",
        text::Map{{"Member", entity(member)}, {"AccountID", entity(accountID)}, {"Username", username}}));
  // The list is fetched before the member is resolved, so a failed listing is reported ahead of an
  // unknown member. Ok is left to printGroupsWithMember, which prints it after the last membership
  // test.
  auto groups = d_.accessGroupRepo->List(accountID);
  if (!groups) return errs::Fail(groups.error());
  std::string memberID;
  if (byUser) {
    auto id = getUserID(accountID, member, *d_.accountRepo);
    if (!id) return errs::Fail(id.error());
    memberID = *id;
  } else {
    // Service IDs are searched under the CRN the account is bound to, while groups and users are
    // searched under the account GUID. An error from this lookup ends the command without a
    // prompt.
    auto serviceID = d_.serviceIDRepo->FindByName(util::GenerateAccountBoundToCRN(*d_.config).String(), member);
    if (!serviceID) return errs::Fail(serviceID.error());
    // Group members are identified by IAM ID, so the service ID's UUID would not do here.
    memberID = serviceID->IAMID;
  }
  return printGroupsWithMember(d_, orEmpty(std::move(*groups)), memberID);
}

// ---- access-group ----

command_registry::CommandMetadata AccessGroup::GetMetadata() const {
  return command_registry::MetadataIn("iam", "access-group", T("Show details of an access group"),
                                      "${COMMAND_NAME} iam access-group GROUP_NAME [--id]",
                                      {BoolFlag("id", T("Show ID only"))});
}

// Does not ask when a name is shared, unlike update and delete: all groups found are shown. Two
// groups of the same name give two tables, or two lines with --id.
errs::Result<> AccessGroup::Run(command_registry::Context& context) {
  if (auto opened = opening(context, *d_.config); !opened) return opened;
  const std::string name = context.Args()[0];
  const bool idOnly = context.Bool("id");
  // With --id the progress line here and the Ok further down are left out, so a successful run
  // prints IDs alone. A missing group is an error in both modes.
  if (!idOnly) {
    d_.ui->Say(T("Retrieving access group {{.Name}} under account {{.AccountName}} as {{.Username}}...",
                 text::Map{{"Name", entity(name)},
                           {"AccountName", entity(d_.config->CurrentAccount().Name)},
                           {"Username", entity(d_.config->UserEmail())}}));
  }
  auto found = d_.accessGroupRepo->FindByName(name, d_.config->CurrentAccount().GUID);
  if (!found) return errs::Fail(found.error());
  const auto groups = orEmpty(std::move(*found));
  if (groups.empty()) return errs::Fail(T("Access group {{.Name}} was not found", text::Map{{"Name", entity(name)}}));
  if (!idOnly) d_.ui->Ok();
  for (const auto& group : groups) printAccessGroup(*d_.ui, group, idOnly);
  return {};
}

// ---- access-group-create ----

command_registry::CommandMetadata AccessGroupCreate::GetMetadata() const {
  // The flag is declared with a short and a long form, and Run reads it by the long one. Renaming
  // the long form here means changing the string in Run too.
  return command_registry::MetadataIn(
      "iam", "access-group-create", T("Create an access group"),
      "${COMMAND_NAME} iam access-group-create GROUP_NAME [-d, --description DESCRIPTION]",
      {StringFlag("d, description", T("Description of access group"))});
}

// No search for an existing group of that name is made first, so accepting or refusing a duplicate
// is left to the repository. The table printed at the end shows the group that Create returned,
// which is where its ID comes from.
errs::Result<> AccessGroupCreate::Run(command_registry::Context& context) {
  if (auto opened = opening(context, *d_.config); !opened) return opened;
  const std::string name = context.Args()[0];
  d_.ui->Say(T("Creating access group {{.Name}} under account {{.AccountName}} as {{.Username}}...",
               text::Map{{"Name", entity(name)},
                         {"AccountName", entity(d_.config->CurrentAccount().Name)},
                         {"Username", entity(d_.config->UserEmail())}}));
  iamuumv1::AccessGroup group;
  group.Name = name;
  // No IsSet test is needed as in the update command, because a new group has no earlier
  // description to preserve.
  group.Description = context.String("description");
  auto created = d_.accessGroupRepo->Create(group, d_.config->CurrentAccount().GUID);
  if (!created) return errs::Fail(created.error());
  d_.ui->Ok();
  printAccessGroup(*d_.ui, *created, false);
  return {};
}

// ---- access-group-update ----

command_registry::CommandMetadata AccessGroupUpdate::GetMetadata() const {
  return command_registry::MetadataIn(
      "iam", "access-group-update", T("Update an access group"),
      "${COMMAND_NAME} iam access-group-update GROUP_NAME [-n, --name NEW_NAME] [-d, --description "
      "NEW_DESCRIPTION] [-f, --force]",
      {StringFlag("n, name", T("New access group name")), StringFlag("d, description", T("New description")),
       BoolFlag("f, force", T("Force update without confirmation"))});
}

// Goes from the name to an ID, from the ID to the current state with its ETag, and then writes
// with that ETag. The request carries both name and description, so a field the user did not give
// is filled from the current state.
errs::Result<> AccessGroupUpdate::Run(command_registry::Context& context) {
  if (auto opened = opening(context, *d_.config); !opened) return opened;
  // Stands before the lookups, so a call with nothing to change neither searches for the group nor
  // prompts for a choice.
  if (!context.IsSet("name") && !context.IsSet("description")) {
    d_.ui->Failed(T("Specify at least one attribute to be updated"));
    return errs::Fail(errors::ErrInvalidUsage());
  }
  const std::string name = context.Args()[0];
  // force is handed on so that a shared name ends in an error instead of a prompt.
  auto id = uniqueGroupID(d_, name, context.Bool("force"));
  if (!id) return errs::Fail(id.error());
  const std::string accountName = entity(d_.config->CurrentAccount().Name);
  d_.ui->Say(T("Updating access group {{.Name}} with ID {{.ID}} under account {{.AccountName}} as {{.Username}}...",
               text::Map{{"Name", entity(name)},
                         {"ID", entity(*id)},
                         {"AccountName", accountName},
                         {"Username", entity(d_.config->UserEmail())}}));
  // FindByName yields plain groups, so the group is read again by ID to get its ETag. Passing that
  // tag to Update ties the write to the state read here, so a change made in between can be
  // detected.
  auto current = d_.accessGroupRepo->Get(*id);
  if (!current) return errs::Fail(current.error());
  iamuumv1::AccessGroupUpdateRequest request;
  // IsSet decides, not whether the text is empty. For a group named "ops" with the description "on
  // call", giving just -n sre sends "sre" and "on call"; without the fallback the description
  // would be sent blank.
  request.Name = context.IsSet("name") ? context.String("name") : current->Group.Name;
  request.Description = context.IsSet("description") ? context.String("description") : current->Group.Description;
  auto updated = d_.accessGroupRepo->Update(current->Group.ID, request, current->ETag);
  if (!updated) return errs::Fail(updated.error());
  d_.ui->Ok();
  // This message uses the name as typed, which is the old one after a rename. The table below is
  // built from the answer and shows the new one.
  d_.ui->Say(T("Access group {{.Name}} is updated successfully", text::Map{{"Name", entity(name)}}));
  printAccessGroup(*d_.ui, *updated, false);
  return {};
}

// ---- access-group-delete ----

command_registry::CommandMetadata AccessGroupDelete::GetMetadata() const {
  return command_registry::MetadataIn(
      "iam", "access-group-delete", T("Delete an access group"),
      "${COMMAND_NAME} iam access-group-delete GROUP_NAME [-f, --force] [-r, --recursive]",
      {BoolFlag("f, force", T("Force deletion without confirmation")),
       BoolFlag("r, recursive", T("Delete access group and its members"))});
}

// The name is resolved before the confirmation so that the question can show the ID. With a shared
// name the user therefore chooses first and confirms second; with force neither prompt appears and
// a shared name is an error.
errs::Result<> AccessGroupDelete::Run(command_registry::Context& context) {
  if (auto opened = opening(context, *d_.config); !opened) return opened;
  const std::string name = context.Args()[0];
  const bool force = context.Bool("force");
  auto id = uniqueGroupID(d_, name, force);
  if (!id) return errs::Fail(id.error());
  if (!force) {
    auto yes = util::ConfirmDelete(*d_.ui, T("Really delete the access group {{.Name}} with ID {{.ID}} ? [y/N]",
                                             text::Map{{"Name", entity(name)}, {"ID", entity(*id)}}));
    if (!yes) return errs::Fail(yes.error());
    // Saying no is a normal end: the empty Result means success, and nothing has been deleted. A
    // prompt that failed is the separate case above.
    if (!*yes) return {};
  }
  d_.ui->Say(T("Deleting access group {{.Name}} with ID {{.ID}} under account {{.AccountName}} as {{.Username}}...",
               text::Map{{"Name", entity(name)},
                         {"ID", entity(*id)},
                         {"AccountName", entity(d_.config->CurrentAccount().Name)},
                         {"Username", entity(d_.config->UserEmail())}}));
  // Deletes by ID, so other groups of the same name are not touched. The members are not looked at
  // here; the recursive flag is simply passed on.
  if (auto deleted = d_.accessGroupRepo->Delete(*id, context.Bool("recursive")); !deleted) return deleted;
  d_.ui->Ok();
  d_.ui->Say(T("Access group {{.Name}} is deleted successfully", text::Map{{"Name", entity(name)}}));
  return {};
}

// ---- constructors ----

std::shared_ptr<AccessGroups> NewAccessGroups(terminal::UI& ui, ConfigPtr config, ServiceIDRepoPtr serviceIDRepo,
                                              AccountRepoPtr accountRepo, GroupRepoPtr accessGroupRepo,
                                              MemberRepoPtr accessGroupMemberRepo) {
  // The fields are filled by position, so the order here must follow the declaration of
  // AccessGroupDeps. This command gets all six because it resolves users and service IDs as well.
  // The UI is kept as a plain pointer and has to outlive the command.
  return std::make_shared<AccessGroups>(AccessGroupDeps{&ui, std::move(config), std::move(serviceIDRepo),
                                                        std::move(accountRepo), std::move(accessGroupRepo),
                                                        std::move(accessGroupMemberRepo)});
}

std::shared_ptr<AccessGroup> NewAccessGroup(terminal::UI& ui, ConfigPtr config, GroupRepoPtr accessGroupRepo) {
  // The nulls are the service ID, account and member repositories, which Run does not use. Code
  // that starts to use one needs a new constructor parameter first, or it would dereference null.
  return std::make_shared<AccessGroup>(
      AccessGroupDeps{&ui, std::move(config), nullptr, nullptr, std::move(accessGroupRepo), nullptr});
}

std::shared_ptr<AccessGroupCreate> NewAccessGroupCreate(terminal::UI& ui, ConfigPtr config,
                                                        GroupRepoPtr accessGroupRepo) {
  return std::make_shared<AccessGroupCreate>(
      AccessGroupDeps{&ui, std::move(config), nullptr, nullptr, std::move(accessGroupRepo), nullptr});
}

std::shared_ptr<AccessGroupUpdate> NewAccessGroupUpdate(terminal::UI& ui, ConfigPtr config,
                                                        GroupRepoPtr accessGroupRepo) {
  // uniqueGroupID receives these same dependencies, so it too must keep to the UI, the
  // configuration and the group repository.
  return std::make_shared<AccessGroupUpdate>(
      AccessGroupDeps{&ui, std::move(config), nullptr, nullptr, std::move(accessGroupRepo), nullptr});
}

std::shared_ptr<AccessGroupDelete> NewAccessGroupDelete(terminal::UI& ui, ConfigPtr config,
                                                        GroupRepoPtr accessGroupRepo) {
  // No member repository is needed even for a recursive delete, since the group repository's
  // Delete takes the flag.
  return std::make_shared<AccessGroupDelete>(
      AccessGroupDeps{&ui, std::move(config), nullptr, nullptr, std::move(accessGroupRepo), nullptr});
}

}  // namespace commands::iam::accessgroup
