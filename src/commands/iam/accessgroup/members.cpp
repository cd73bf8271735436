// The access group member commands: list, add, remove and purge users and service IDs.
#include <unordered_map>

#include "commands/iam/accessgroup/accessgroup.hpp"
#include "commands/iam/requirement.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "commands/util/util.hpp"
#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::accessgroup {
namespace {

using command_registry::BoolFlag;
using i18n::T;

// The argument count (exactly `args`, or at least it with `atLeast`), then the precondition.
errs::Result<> opening(const command_registry::Context& context, size_t args, bool atLeast,
                       const core_config::Repository& config) {
  const size_t n = context.NArg();
  // With atLeast the count is a lower bound, otherwise it must match. For args = 2, three
  // arguments pass for the add commands, which take a list of members, and fail for the remove
  // commands, which take one.
  if (atLeast ? n < args : n != args) return errs::Fail(errors::ErrInvalidUsage());
  return CheckAccountAndIAMRequirement(config);
}

// The account as the service ID repository expects it in List, ForEach and FindByName. Group,
// member and user calls take the plain account GUID, so the two strings are not interchangeable.
std::string boundTo(const core_config::Repository& config) { return util::GenerateAccountBoundToCRN(config).String(); }

// Gives all IDs the same type and keeps their order. The type is "user" or "service", the same
// words getAccessGroupMembers is called with when the members are listed.
std::vector<iamuumv1::AccessGroupMember> prepareMemberAddRequest(const std::vector<std::string>& ids,
                                                                 const std::string& type) {
  std::vector<iamuumv1::AccessGroupMember> members;
  members.reserve(ids.size());
  for (const auto& id : ids) members.push_back({id, type});
  return members;
}

// The add report; a member the service refused ends the run with exit code 1 after it.
struct AddTexts {
  // Heading for the case where some members were added and some were not; the names of those not
  // added follow it.
  std::string partial;
  // Heading for the case where no member was added.
  std::string total;
  // Whether the names follow the total heading as well. The user command sets it to false, the
  // service ID command to true.
  bool listTotal;
};

// Picks the report by comparing the two counts. With three typed names, none refused is success,
// one or two refused is partial, and three refused is total. typed holds what the user wrote, not
// the IDs sent, so the report repeats the user's own words.
errs::Result<> reportAdd(terminal::UI& ui, const std::vector<std::string>& typed,
                         const std::vector<std::string>& notAdded, const AddTexts& texts) {
  if (notAdded.empty()) {
    ui.Ok();
    ui.Say(T("{{.MemberList}} added successfully", text::Map{{"MemberList", entity(text::Join(typed, ", "))}}));
    return {};
  }
  if (notAdded.size() < typed.size()) {
    ui.Failed(texts.partial);
    for (const auto& name : notAdded) ui.Say(name);
  } else {
    ui.Say(texts.total);
    if (texts.listTotal) {
      for (const auto& name : notAdded) ui.Say(name);
    }
  }
  // The report is already on the screen, so the error has an empty message and serves to carry the
  // exit code.
  return errs::Fail(errors::NewExitError(1, ""));
}

// A confirmation unless -f; false when the user said no (the warning is printed).
errs::Result<bool> confirmed(const command_registry::Context& context, terminal::UI& ui, const std::string& question) {
  // Callers have two things to test: a failed Result means the prompt itself failed, and a false
  // value means the user declined. With force the answer is true and nothing is asked.
  if (context.Bool("force")) return true;
  return util::ConfirmDelete(ui, question);
}

// Runs after the removal has been done, so it reports and does not fail: the Result is success on
// all paths. An empty answer prints no table.
errs::Result<> printRemovedGroups(const AccessGroupDeps& d,
                                  const std::vector<iamuumv1::response::RemovedGroup>& removed) {
  if (removed.empty()) return {};
  std::vector<iamuumv1::AccessGroup> groups;
  // The group list is wanted just for names. If the call fails or brings no list, groups stays
  // empty and getGroupName puts the ID in the table. The condition checks both layers, which is
  // what makes the double dereference below valid.
  if (auto listed = d.accessGroupRepo->List(d.config->CurrentAccount().GUID); listed && *listed) {
    groups = std::move(**listed);
  }
  auto table = d.ui->Table({T("Group"), T("Result")});
  // One row per group in the answer, in its order. A group the member was not removed from appears
  // too, with the service's message.
  for (const auto& r : removed) {
    table->Add({getGroupName(r.ID, groups),
                r.Deleted ? T("Removed") : T("Not removed. {{.Message}}", text::Map{{"Message", r.Message}})});
  }
  table->Print();
  return {};
}

}  // namespace

// ---- access-group-users ----

command_registry::CommandMetadata AccessGroupUsers::GetMetadata() const {
  return command_registry::MetadataIn("iam", "access-group-users", T("List users of an access group"),
                                      "${COMMAND_NAME} iam access-group-users GROUP_NAME");
}

// Joins two sources: the group's members carry IDs, and the account's users supply the names for
// them.
errs::Result<> AccessGroupUsers::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 1, false, *d_.config); !opened) return opened;
  const std::string groupName = context.Args()[0];
  const std::string accountID = d_.config->CurrentAccount().GUID;
  d_.ui->Say(T("Retrieving all users of access group {{.GroupName}} as {{.UserName}}...",
               text::Map{{"GroupName", entity(groupName)}, {"UserName", entity(d_.config->UserEmail())}}));
  // force is false because this command has no such flag, so a shared group name leads to a
  // prompt. The prompt comes before the Ok, which is printed once the members are known.
  auto group = getAccessGroupByName(groupName, accountID, false, *d_.accessGroupRepo, *d_.ui);
  if (!group) return errs::Fail(group.error());
  auto members = getAccessGroupMembers(group->ID, "user", *d_.accessGroupMemberRepo);
  if (!members) return errs::Fail(members.error());
  d_.ui->Ok();
  // Leaving here spares the walk through all users of the account when there is nothing to name.
  if (members->empty()) {
    d_.ui->Say(T("No user found"));
    return {};
  }
  // The first user listed with a unique ID names the member; only the names are kept.
  std::unordered_map<std::string, std::string> byUniqueID;
  // try_emplace leaves an existing entry alone; assigning through operator[] would let a later
  // user replace an earlier one. The callback copies two strings per user, so the user records
  // themselves need not be held.
  auto listed = d_.accountRepo->ForEachAccountUser(
      accountID, [&](const models::AccountUser& user) { byUniqueID.try_emplace(user.TalvaneUniqueId, user.UserId); });
  // A failed walk ends the command before the table. Going on would show bare IDs for users the
  // walk had not reached.
  if (!listed) return listed;
  auto table = d_.ui->Table({T("NAME")});
  for (const auto& member : *members) {
    const auto found = byUniqueID.find(member.ID);
    // A member with no matching user in the account still gets a row, with the ID in place of the
    // name.
    table->Add({found != byUniqueID.end() ? found->second : member.ID});
  }
  table->Print();
  return {};
}

// ---- access-group-service-ids ----

command_registry::CommandMetadata AccessGroupServiceIDs::GetMetadata() const {
  return command_registry::MetadataIn("iam", "access-group-service-ids", T("List service IDs of an access group"),
                                      "${COMMAND_NAME} iam access-group-service-ids GROUP_NAME");
}

// Built like the user listing, with members of type "service" and the account's service IDs as the
// source of names.
errs::Result<> AccessGroupServiceIDs::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 1, false, *d_.config); !opened) return opened;
  const std::string groupName = context.Args()[0];
  d_.ui->Say(T("Retrieving all service IDs of access group {{.GroupName}} as {{.UserName}}...",
               text::Map{{"GroupName", entity(groupName)}, {"UserName", entity(d_.config->UserEmail())}}));
  auto group = getAccessGroupByName(groupName, d_.config->CurrentAccount().GUID, false, *d_.accessGroupRepo, *d_.ui);
  if (!group) return errs::Fail(group.error());
  auto members = getAccessGroupMembers(group->ID, "service", *d_.accessGroupMemberRepo);
  if (!members) return errs::Fail(members.error());
  d_.ui->Ok();
  if (members->empty()) {
    d_.ui->Say(T("No service ID found"));
    return {};
  }
  // The first service ID listed with an IAM ID names the member; only its UUID and name are kept.
  std::unordered_map<std::string, std::pair<std::string, std::string>> byIAMID;
  // The key is the IAM ID because that is what member.ID holds for a service ID. The two remaining
  // arguments build the pair in place, UUID first and name second.
  auto listed = d_.serviceIDRepo->ForEach(
      boundTo(*d_.config), [&](const models::ServiceID& id) { byIAMID.try_emplace(id.IAMID, id.UUID, id.Name); });
  if (!listed) return listed;
  auto table = d_.ui->Table({"UUID", "IAM ID", T("NAME")});
  for (const auto& member : *members) {
    const auto found = byIAMID.find(member.ID);
    // A member whose IAM ID is not among the account's service IDs gets no row, since neither a
    // UUID nor a name is known for it. The user listing shows the ID in that case.
    if (found == byIAMID.end()) continue;
    // The cells follow the headings: UUID from the pair, IAM ID from the map key, name from the
    // pair.
    table->Add({found->second.first, found->first, found->second.second});
  }
  table->Print();
  return {};
}

// ---- access-group-user-add ----

command_registry::CommandMetadata AccessGroupUserAdd::GetMetadata() const {
  return command_registry::MetadataIn("iam", "access-group-user-add", T("Add user(s) to an access group"),
                                      "${COMMAND_NAME} iam access-group-user-add GROUP_NAME USER_NAME [USER_NAME2...]");
}

// Resolves the group and all users before it sends anything. One user who cannot be resolved ends
// the command with nobody added, so a partial success can arise just from the service's answer to
// Add.
errs::Result<> AccessGroupUserAdd::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 2, true, *d_.config); !opened) return opened;
  const auto args = context.Args();
  const std::string groupName = args[0];
  // The first argument is the group and the rest are members. opening has made sure of at least
  // two arguments, so this list is not empty.
  const std::vector<std::string> users(args.begin() + 1, args.end());
  const std::string accountID = d_.config->CurrentAccount().GUID;
  d_.ui->Say(T("Adding {{.MemberList}} to access group {{.GroupName}} as {{.UserName}}...",
               text::Map{{"MemberList", entity(text::Join(users, ", "))},
                         {"GroupName", entity(groupName)},
                         {"UserName", entity(d_.config->UserEmail())}}));
  auto group = getAccessGroupByName(groupName, accountID, false, *d_.accessGroupRepo, *d_.ui);
  if (!group) return errs::Fail(group.error());
  // ids[i] belongs to users[i], and checkResults depends on that to turn a refused ID back into
  // the typed name. Skipping a user in the loop instead of returning would shift the later pairs.
  std::vector<std::string> ids;
  for (const auto& user : users) {
    auto id = getUserID(accountID, user, *d_.accountRepo);
    if (!id) return errs::Fail(id.error());
    ids.push_back(std::move(*id));
  }
  // All members go out in one request, and the answer holds a result per member. A failed call is
  // handled here; single refusals are left to reportAdd.
  auto added = d_.accessGroupMemberRepo->Add(group->ID, {prepareMemberAddRequest(ids, "user")});
  if (!added) return errs::Fail(added.error());
  // The false at the end means that the names are not repeated when no user was added, since the
  // heading covers them all.
  return reportAdd(
      *d_.ui, users, checkResults(*added, ids, users),
      {T("Partial success. The following users are not added."), T("Failed to add access group users"), false});
}

// ---- access-group-service-id-add ----

command_registry::CommandMetadata AccessGroupServiceIDAdd::GetMetadata() const {
  return command_registry::MetadataIn(
      "iam", "access-group-service-id-add", T("Add service ID(s) to an access group"),
      "${COMMAND_NAME} iam access-group-service-id-add GROUP_NAME SERVICE_ID_UUID [SERVICE_ID_UUID2...]");
}

// Members are given by UUID here, not by name. The account's service IDs are read once and
// indexed, rather than asked for one UUID at a time.
errs::Result<> AccessGroupServiceIDAdd::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 2, true, *d_.config); !opened) return opened;
  const auto args = context.Args();
  const std::string groupName = args[0];
  const std::vector<std::string> uuids(args.begin() + 1, args.end());
  d_.ui->Say(T("Adding {{.MemberList}} to access group {{.GroupName}} as {{.UserName}}...",
               text::Map{{"MemberList", entity(text::Join(uuids, ", "))},
                         {"GroupName", entity(groupName)},
                         {"UserName", entity(d_.config->UserEmail())}}));
  auto group = getAccessGroupByName(groupName, d_.config->CurrentAccount().GUID, false, *d_.accessGroupRepo, *d_.ui);
  if (!group) return errs::Fail(group.error());
  auto serviceIDs = d_.serviceIDRepo->List(boundTo(*d_.config));
  if (!serviceIDs) return errs::Fail(serviceIDs.error());
  // The map owns nothing: its keys view the UUID strings in serviceIDs and its values point at the
  // elements. serviceIDs must therefore stay alive and unchanged for as long as the map is used.
  std::unordered_map<std::string_view, const models::ServiceID*> byUUID;
  for (const auto& id : *serviceIDs) byUUID.try_emplace(id.UUID, &id);
  std::vector<std::string> ids;
  for (const auto& uuid : uuids) {
    const auto found = byUUID.find(uuid);
    // The first UUID that is not in the account ends the command. Add has not been called yet, so
    // none of the others is added either.
    if (found == byUUID.end()) {
      return errs::Fail(T("Cannot find service ID {{.NameOrUUID}}", text::Map{{"NameOrUUID", entity(uuid)}}));
    }
    // Add works with IAM IDs, so the typed UUID is exchanged for one here. The order matches
    // uuids, which checkResults needs to get back from an IAM ID to the UUID.
    ids.push_back(found->second->IAMID);
  }
  auto added = d_.accessGroupMemberRepo->Add(group->ID, {prepareMemberAddRequest(ids, "service")});
  if (!added) return errs::Fail(added.error());
  // Differs from the user command in its texts and in the true at the end: when all are refused,
  // the UUIDs are listed under the heading.
  return reportAdd(
      *d_.ui, uuids, checkResults(*added, ids, uuids),
      {T("Partial success. The following service IDs are not added."),
       T("Failed to add all service IDs to access group {{.Name}}", text::Map{{"Name", entity(groupName)}}), true});
}

// ---- access-group-user-remove ----

command_registry::CommandMetadata AccessGroupUserRemove::GetMetadata() const {
  return command_registry::MetadataIn("iam", "access-group-user-remove", T("Remove a user from an access group"),
                                      "${COMMAND_NAME} iam access-group-user-remove GROUP_NAME USER_NAME",
                                      {BoolFlag("f, force", T("Remove without confirmation"))});
}

// Asks before it looks anything up, so a refusal costs no request and the question shows the names
// as typed. force has two effects: it skips the question, and it makes a shared group name an
// error instead of a choice.
errs::Result<> AccessGroupUserRemove::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 2, false, *d_.config); !opened) return opened;
  // args is a local object that lives until Run returns, so the two references into it below stay
  // valid throughout.
  const auto args = context.Args();
  const std::string& groupName = args[0];
  const std::string& userName = args[1];
  const std::string accountID = d_.config->CurrentAccount().GUID;
  auto yes = confirmed(context, *d_.ui,
                       T("Really remove user {{.UserName}} from access group {{.GroupName}}?",
                         text::Map{{"UserName", entity(userName)}, {"GroupName", entity(groupName)}}));
  if (!yes) return errs::Fail(yes.error());
  // Declining ends the command with success and without a change.
  if (!*yes) return {};
  d_.ui->Say(T("Removing {{.Member}} from access group {{.GroupName}} as {{.UserName}}...",
               text::Map{{"Member", entity(userName)},
                         {"GroupName", entity(groupName)},
                         {"UserName", entity(d_.config->UserEmail())}}));
  // The group and the user are both resolved to IDs before Remove, so a name that cannot be
  // resolved stops the command while the group is still as it was.
  auto group = getAccessGroupByName(groupName, accountID, context.Bool("force"), *d_.accessGroupRepo, *d_.ui);
  if (!group) return errs::Fail(group.error());
  auto id = getUserID(accountID, userName, *d_.accountRepo);
  if (!id) return errs::Fail(id.error());
  if (auto removed = d_.accessGroupMemberRepo->Remove(group->ID, *id); !removed) return removed;
  d_.ui->Ok();
  d_.ui->Say(T("User {{.UserName}} is removed from access group {{.GroupName}} successfully",
               text::Map{{"UserName", entity(userName)}, {"GroupName", entity(groupName)}}));
  return {};
}

// ---- access-group-service-id-remove ----

namespace {

// The service ID of that UUID, else the group's service-ID members of that name.
errs::Result<models::ServiceID> serviceIDInGroup(const AccessGroupDeps& d, const iamuumv1::AccessGroup& group,
                                                 const std::string& nameOrUUID, bool force) {
  // The UUID is tried first, so a text that is the UUID of one service ID and the name of another
  // means the former. The group's members are consulted on the name path below, not on this one.
  auto byUUID = d.serviceIDRepo->Get(nameOrUUID);
  if (byUUID) return byUUID;
  // As gives null when the error is of another type. Just "not found" leads on to the search by
  // name; another error, such as a failed request, is returned, because it does not show that the
  // UUID is unknown.
  if (byUUID.error().As<errors::ModelNotFoundError>() == nullptr) return byUUID;

  std::vector<models::ServiceID> candidates;
  auto byName = d.serviceIDRepo->FindByName(boundTo(*d.config), nameOrUUID);
  // FindByName reports several matches as an error that carries them. Here that is not yet a
  // failure, as the group may narrow them down: of three service IDs with the same name, one of
  // them in the group, that one is returned without a prompt.
  if (byName) {
    candidates.push_back(std::move(*byName));
  } else if (const auto* several = byName.error().As<api::MultipleServiceIDsError>()) {
    candidates = several->MatchedServiceIDs;
  } else {
    // Neither one match nor several: the lookup's own error goes back to the caller.
    return byName;
  }
  std::vector<iamuumv1::AccessGroupMember> members;
  if (auto listed = getAccessGroupMembers(group.ID, "service", *d.accessGroupMemberRepo)) members = std::move(*listed);
  std::vector<models::ServiceID> kept;
  for (auto& candidate : candidates) {
    for (const auto& member : members) {
      // Membership is decided by IAM ID, as names may repeat and members carry no UUID here.
      if (member.ID == candidate.IAMID) {
        kept.push_back(std::move(candidate));
        // Needed after the move above: another pass would compare a moved-from candidate, and a
        // member listed twice could add it twice.
        break;
      }
    }
  }
  if (kept.empty()) {
    return errs::Fail(T("Service ID {{.NameOrID}} was not found under access group {{.GroupName}}",
                        text::Map{{"NameOrID", entity(nameOrUUID)}, {"GroupName", entity(group.Name)}}));
  }
  if (kept.size() == 1) return kept.front();
  // With force there is no prompt, so the ambiguity is returned as an error. It carries the
  // candidates left after the filter, not all those that share the name.
  if (force) return errs::Fail(errs::Make<api::MultipleServiceIDsError>(nameOrUUID, std::move(kept)));
  return service_id::ChooseServiceID(*d.ui, kept);
}

}  // namespace

command_registry::CommandMetadata AccessGroupServiceIDRemove::GetMetadata() const {
  return command_registry::MetadataIn(
      "iam", "access-group-service-id-remove", T("Remove a service ID from an access group"),
      "${COMMAND_NAME} iam access-group-service-id-remove GROUP_NAME (SERVICE_ID_NAME | SERVICE_ID_UUID) "
      "[-f, --force]",
      {BoolFlag("f, force", T("Remove without confirmation"))});
}

// Same order as for a user: confirm, resolve, remove. The group has to be resolved before the
// service ID, because the search by name looks among the members of that group.
errs::Result<> AccessGroupServiceIDRemove::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 2, false, *d_.config); !opened) return opened;
  const auto args = context.Args();
  const std::string& groupName = args[0];
  const std::string& typed = args[1];
  const bool force = context.Bool("force");
  auto yes = confirmed(context, *d_.ui,
                       T("Really remove service ID {{.NameOrUUID}} from access group {{.GroupName}}?",
                         text::Map{{"NameOrUUID", entity(typed)}, {"GroupName", entity(groupName)}}));
  if (!yes) return errs::Fail(yes.error());
  if (!*yes) return {};
  d_.ui->Say(T(
      "Removing {{.Member}} from access group {{.GroupName}} as {{.UserName}}...",
      text::Map{
          {"Member", entity(typed)}, {"GroupName", entity(groupName)}, {"UserName", entity(d_.config->UserEmail())}}));
  auto group = getAccessGroupByName(groupName, d_.config->CurrentAccount().GUID, force, *d_.accessGroupRepo, *d_.ui);
  if (!group) return errs::Fail(group.error());
  // The whole group is passed on: its ID is used to list the members and its name appears in the
  // not-found message.
  auto serviceID = serviceIDInGroup(d_, *group, typed, force);
  if (!serviceID) return errs::Fail(serviceID.error());
  // The typed text may be a name or a UUID; whichever it was, the removal goes by the IAM ID that
  // was found.
  if (auto removed = d_.accessGroupMemberRepo->Remove(group->ID, serviceID->IAMID); !removed) return removed;
  d_.ui->Ok();
  d_.ui->Say(T("Service ID {{.NameOrUUID}} is removed from access group {{.GroupName}} successfully",
               text::Map{{"NameOrUUID", entity(typed)}, {"GroupName", entity(groupName)}}));
  return {};
}

// ---- access-group-user-purge ----

command_registry::CommandMetadata AccessGroupUserPurge::GetMetadata() const {
  return command_registry::MetadataIn("iam", "access-group-user-purge", T("Remove user from all access groups"),
                                      "${COMMAND_NAME} iam access-group-user-purge USER_NAME [-f, --force]",
                                      {BoolFlag("f, force", T("Purge without confirmation"))});
}

// No group is looked up, since the removal covers the whole account. The service answers with one
// result per group, and these become the table. The question is asked before the user is resolved.
errs::Result<> AccessGroupUserPurge::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 1, false, *d_.config); !opened) return opened;
  const std::string userName = context.Args()[0];
  const std::string accountID = d_.config->CurrentAccount().GUID;
  auto yes =
      confirmed(context, *d_.ui,
                T("Really remove user {{.Name}} from all access groups?", text::Map{{"Name", entity(userName)}}));
  if (!yes) return errs::Fail(yes.error());
  if (!*yes) return {};
  d_.ui->Say(T("Removing {{.Member}} from all access groups as {{.UserName}}...",
               text::Map{{"Member", entity(userName)}, {"UserName", entity(d_.config->UserEmail())}}));
  // An unknown user or one without a unique ID stops the command here, before the account-wide
  // removal.
  auto id = getUserID(accountID, userName, *d_.accountRepo);
  if (!id) return errs::Fail(id.error());
  auto removed = d_.accessGroupMemberRepo->RemoveFromAllGroups(accountID, *id);
  if (!removed) return errs::Fail(removed.error());
  // Ok means that the call worked. What happened in a particular group is told by the table that
  // follows.
  d_.ui->Ok();
  return printRemovedGroups(d_, *removed);
}

// ---- access-group-service-id-purge ----

command_registry::CommandMetadata AccessGroupServiceIDPurge::GetMetadata() const {
  return command_registry::MetadataIn(
      "iam", "access-group-service-id-purge", T("Remove service ID from all access groups"),
      "${COMMAND_NAME} iam access-group-service-id-purge (SERVICE_ID_NAME | SERVICE_ID_UUID) [-f, --force]",
      {BoolFlag("f, force", T("Purge without confirmation"))});
}

// There is no group to narrow a name down, so the service ID comes from the general lookup and not
// from serviceIDInGroup. force goes along to that lookup as well as skipping the question.
errs::Result<> AccessGroupServiceIDPurge::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 1, false, *d_.config); !opened) return opened;
  const std::string typed = context.Args()[0];
  auto yes = confirmed(
      context, *d_.ui,
      T("Really remove service ID {{.NameOrUUID}} from all access groups?", text::Map{{"NameOrUUID", entity(typed)}}));
  if (!yes) return errs::Fail(yes.error());
  if (!*yes) return {};
  d_.ui->Say(T("Removing {{.Member}} from all access groups as {{.UserName}}...",
               text::Map{{"Member", entity(typed)}, {"UserName", entity(d_.config->UserEmail())}}));
  auto serviceID = service_id::AttemptToGetServiceIDByNameOrUUID(*d_.ui, *d_.serviceIDRepo, *d_.config, typed,
                                                                 context.Bool("force"));
  if (!serviceID) return errs::Fail(serviceID.error());
  // Takes the plain account GUID, as group calls do, and not the CRN from boundTo. The member is
  // given by IAM ID.
  auto removed = d_.accessGroupMemberRepo->RemoveFromAllGroups(d_.config->CurrentAccount().GUID, serviceID->IAMID);
  if (!removed) return errs::Fail(removed.error());
  d_.ui->Ok();
  return printRemovedGroups(d_, *removed);
}

// ---- constructors ----

namespace {
// The dependencies of the four user commands. The fields are filled by position, and the null is
// the service ID repository, which those commands must not use.
AccessGroupDeps userDeps(terminal::UI& ui, ConfigPtr config, AccountRepoPtr accountRepo, GroupRepoPtr groups,
                         MemberRepoPtr members) {
  return {&ui, std::move(config), nullptr, std::move(accountRepo), std::move(groups), std::move(members)};
}
// Counterpart for the four service ID commands. Here the null is the account repository, so
// getUserID cannot be called from them. Both helpers store the address of ui, which must outlive
// the command.
AccessGroupDeps serviceIDDeps(terminal::UI& ui, ConfigPtr config, ServiceIDRepoPtr serviceIDs, GroupRepoPtr groups,
                              MemberRepoPtr members) {
  return {&ui, std::move(config), std::move(serviceIDs), nullptr, std::move(groups), std::move(members)};
}
}  // namespace

std::shared_ptr<AccessGroupUsers> NewAccessGroupUsers(terminal::UI& ui, ConfigPtr config, AccountRepoPtr accountRepo,
                                                      GroupRepoPtr accessGroupRepo, MemberRepoPtr memberRepo) {
  return std::make_shared<AccessGroupUsers>(
      userDeps(ui, std::move(config), std::move(accountRepo), std::move(accessGroupRepo), std::move(memberRepo)));
}
std::shared_ptr<AccessGroupUserAdd> NewAccessGroupUserAdd(terminal::UI& ui, ConfigPtr config,
                                                          AccountRepoPtr accountRepo, GroupRepoPtr accessGroupRepo,
                                                          MemberRepoPtr memberRepo) {
  return std::make_shared<AccessGroupUserAdd>(
      userDeps(ui, std::move(config), std::move(accountRepo), std::move(accessGroupRepo), std::move(memberRepo)));
}
std::shared_ptr<AccessGroupUserRemove> NewAccessGroupUserRemove(terminal::UI& ui, ConfigPtr config,
                                                                AccountRepoPtr accountRepo,
                                                                GroupRepoPtr accessGroupRepo,
                                                                MemberRepoPtr memberRepo) {
  return std::make_shared<AccessGroupUserRemove>(
      userDeps(ui, std::move(config), std::move(accountRepo), std::move(accessGroupRepo), std::move(memberRepo)));
}
// The purge uses the group repository just to put names in its result table; the removal goes
// through the member repository.
std::shared_ptr<AccessGroupUserPurge> NewAccessGroupUserPurge(terminal::UI& ui, ConfigPtr config,
                                                              AccountRepoPtr accountRepo, GroupRepoPtr accessGroupRepo,
                                                              MemberRepoPtr memberRepo) {
  return std::make_shared<AccessGroupUserPurge>(
      userDeps(ui, std::move(config), std::move(accountRepo), std::move(accessGroupRepo), std::move(memberRepo)));
}
std::shared_ptr<AccessGroupServiceIDs> NewAccessGroupServiceIDs(terminal::UI& ui, ConfigPtr config,
                                                                ServiceIDRepoPtr serviceIDRepo,
                                                                GroupRepoPtr accessGroupRepo,
                                                                MemberRepoPtr memberRepo) {
  return std::make_shared<AccessGroupServiceIDs>(serviceIDDeps(ui, std::move(config), std::move(serviceIDRepo),
                                                               std::move(accessGroupRepo), std::move(memberRepo)));
}
std::shared_ptr<AccessGroupServiceIDAdd> NewAccessGroupServiceIDAdd(terminal::UI& ui, ConfigPtr config,
                                                                    ServiceIDRepoPtr serviceIDRepo,
                                                                    GroupRepoPtr accessGroupRepo,
                                                                    MemberRepoPtr memberRepo) {
  return std::make_shared<AccessGroupServiceIDAdd>(serviceIDDeps(ui, std::move(config), std::move(serviceIDRepo),
                                                                 std::move(accessGroupRepo), std::move(memberRepo)));
}
// The member repository serves twice here: it lists the group's members to narrow down a name, and
// it carries out the removal.
std::shared_ptr<AccessGroupServiceIDRemove> NewAccessGroupServiceIDRemove(terminal::UI& ui, ConfigPtr config,
                                                                          ServiceIDRepoPtr serviceIDRepo,
                                                                          GroupRepoPtr accessGroupRepo,
                                                                          MemberRepoPtr memberRepo) {
  return std::make_shared<AccessGroupServiceIDRemove>(serviceIDDeps(ui, std::move(config), std::move(serviceIDRepo),
                                                                    std::move(accessGroupRepo), std::move(memberRepo)));
}
// As with the user purge, the group repository just supplies names for the result table.
std::shared_ptr<AccessGroupServiceIDPurge> NewAccessGroupServiceIDPurge(terminal::UI& ui, ConfigPtr config,
                                                                        ServiceIDRepoPtr serviceIDRepo,
                                                                        GroupRepoPtr accessGroupRepo,
                                                                        MemberRepoPtr memberRepo) {
  return std::make_shared<AccessGroupServiceIDPurge>(serviceIDDeps(ui, std::move(config), std::move(serviceIDRepo),
                                                                   std::move(accessGroupRepo), std::move(memberRepo)));
}

}  // namespace commands::iam::accessgroup
