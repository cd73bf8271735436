// The access-group lookups shared by the group, member and group-policy commands.
#include <vector>

#include "commands/iam/accessgroup/accessgroup.hpp"
#include "commands/util/chooser.hpp"
#include "commands/util/util.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::accessgroup {

using i18n::T;

// Adds one row per group in the order of groups, so a row and the group at the same position
// describe the same thing. Sorting or skipping rows here would break that match, because
// ChooseCandidate gets both lists.
errs::Result<iamuumv1::AccessGroup> ChooseAccessGroup(const std::vector<iamuumv1::AccessGroup>& groups,
                                                      terminal::UI& ui) {
  util::NumberedChoice choice;
  choice.Heading = T("Select an access group:");
  choice.Columns = {"ID", T("Name"), T("Description")};
  for (const auto& g : groups) choice.Rows.push_back({g.ID, g.Name, g.Description});
  return util::ChooseCandidate(ui, choice, groups);
}

// Follows the same steps as uniqueGroupID but returns the whole group. No match is an error and
// one match is returned without a prompt; several are an error with force and the user's choice
// without it.
errs::Result<iamuumv1::AccessGroup> getAccessGroupByName(const std::string& name, const std::string& accountID,
                                                         bool force, iamuumv1::AccessGroupRepository& repo,
                                                         terminal::UI& ui) {
  auto found = repo.FindByName(name, accountID);
  if (!found) return errs::Fail(found.error());
  const std::vector<iamuumv1::AccessGroup> groups = found->value_or(std::vector<iamuumv1::AccessGroup>{});
  const text::Map named{{"Name", terminal::EntityNameColor(name)}};
  if (groups.empty()) return errs::Fail(T("Access group {{.Name}} was not found", named));
  if (groups.size() == 1) return groups.front();
  if (force) return errs::Fail(T("Multiple access groups have the same name {{.Name}}", named));
  return ChooseAccessGroup(groups, ui);
}

// An unknown ID is returned unchanged, so callers can print the result even when their group list
// is empty.
std::string getGroupName(const std::string& groupID, const std::vector<iamuumv1::AccessGroup>& groups) {
  for (const auto& group : groups) {
    if (group.ID == groupID) return group.Name;
  }
  return groupID;
}

errs::Result<std::vector<iamuumv1::AccessGroupMember>> getAccessGroupMembers(
    const std::string& groupID, const std::string& memberType, iamuumv1::AccessGroupMemberRepository& repo) {
  auto members = repo.List(groupID);
  if (!members) return errs::Fail(members.error());
  if (memberType.empty()) return members;
  // The repository lists members of all types, and the filter is applied here by exact comparison.
  // An empty memberType has returned above with the list whole.
  std::erase_if(*members, [&](const iamuumv1::AccessGroupMember& member) { return member.Type != memberType; });
  return members;
}

errs::Result<std::string> getUserID(const std::string& accountID, const std::string& userName,
                                    api::AccountRepository& repo) {
  auto id = util::GetUserTalvaneUniqueID(accountID, userName, repo);
  if (!id) return id;
  // A lookup can succeed and still give an empty ID. Stopping here keeps callers from adding,
  // removing or testing a member with no ID.
  if (id->empty()) {
    return errs::Fail(T("Invalid state of user {{.Name}}. Check the user account.",
                        text::Map{{"Name", terminal::EntityNameColor(userName)}}));
  }
  return id;
}

// memberIDs and typedNames run in parallel: entry i of both is the same member. With IDs {a1, b2}
// and names {first, second}, a refused b2 gives {second}.
std::vector<std::string> checkResults(const std::vector<iamuumv1::response::AddedGroupMember>& results,
                                      const std::vector<std::string>& memberIDs,
                                      const std::vector<std::string>& typedNames) {
  std::vector<std::string> notAdded;
  for (const auto& result : results) {
    if (result.OK) continue;
    for (size_t i = 0; i < memberIDs.size() && i < typedNames.size(); ++i) {
      if (memberIDs[i] == result.ID) notAdded.push_back(typedNames[i]);
    }
  }
  return notAdded;
}

std::string entity(const std::string& text) { return terminal::EntityNameColor(text); }


}  // namespace commands::iam::accessgroup
