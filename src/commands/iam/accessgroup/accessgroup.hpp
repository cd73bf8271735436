// The access groups of the targeted account and their user and service-ID members, with the group
// lookups that the member and group-policy commands share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/accounts.hpp"
#include "api/iamuum/iamuumv1/iamuumv1.hpp"
#include "api/service_ids.hpp"
#include "command_registry/command.hpp"
#include "commands/iam/namespace.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands::iam::accessgroup {

/// What the commands hold; each uses the repositories its constructor takes. The UI must outlive the
/// command.
struct AccessGroupDeps {
  terminal::UI* ui = nullptr;
  std::shared_ptr<core_config::ReadWriter> config;
  std::shared_ptr<api::ServiceIDRepository> serviceIDRepo;
  std::shared_ptr<api::AccountRepository> accountRepo;
  std::shared_ptr<iamuumv1::AccessGroupRepository> accessGroupRepo;
  std::shared_ptr<iamuumv1::AccessGroupMemberRepository> accessGroupMemberRepo;
};

#define TC_ACCESS_GROUP_COMMAND(Type)                                \
  class Type final : public command_registry::Command {              \
   public:                                                           \
    explicit Type(AccessGroupDeps deps) : d_(std::move(deps)) {}     \
    command_registry::CommandMetadata GetMetadata() const override;  \
    errs::Result<> Run(command_registry::Context& context) override; \
                                                                     \
   private:                                                          \
    AccessGroupDeps d_;                                              \
  };
TC_ACCESS_GROUP_COMMAND(AccessGroups)
TC_ACCESS_GROUP_COMMAND(AccessGroup)
TC_ACCESS_GROUP_COMMAND(AccessGroupCreate)
TC_ACCESS_GROUP_COMMAND(AccessGroupUpdate)
TC_ACCESS_GROUP_COMMAND(AccessGroupDelete)
TC_ACCESS_GROUP_COMMAND(AccessGroupUsers)
TC_ACCESS_GROUP_COMMAND(AccessGroupUserAdd)
TC_ACCESS_GROUP_COMMAND(AccessGroupUserRemove)
TC_ACCESS_GROUP_COMMAND(AccessGroupUserPurge)
TC_ACCESS_GROUP_COMMAND(AccessGroupServiceIDs)
TC_ACCESS_GROUP_COMMAND(AccessGroupServiceIDAdd)
TC_ACCESS_GROUP_COMMAND(AccessGroupServiceIDRemove)
TC_ACCESS_GROUP_COMMAND(AccessGroupServiceIDPurge)
#undef TC_ACCESS_GROUP_COMMAND

using ConfigPtr = std::shared_ptr<core_config::ReadWriter>;
using GroupRepoPtr = std::shared_ptr<iamuumv1::AccessGroupRepository>;
using MemberRepoPtr = std::shared_ptr<iamuumv1::AccessGroupMemberRepository>;
using ServiceIDRepoPtr = std::shared_ptr<api::ServiceIDRepository>;
using AccountRepoPtr = std::shared_ptr<api::AccountRepository>;

std::shared_ptr<AccessGroups> NewAccessGroups(terminal::UI& ui, ConfigPtr config, ServiceIDRepoPtr serviceIDRepo,
                                              AccountRepoPtr accountRepo, GroupRepoPtr accessGroupRepo,
                                              MemberRepoPtr accessGroupMemberRepo);
std::shared_ptr<AccessGroup> NewAccessGroup(terminal::UI& ui, ConfigPtr config, GroupRepoPtr accessGroupRepo);
std::shared_ptr<AccessGroupCreate> NewAccessGroupCreate(terminal::UI& ui, ConfigPtr config,
                                                        GroupRepoPtr accessGroupRepo);
std::shared_ptr<AccessGroupUpdate> NewAccessGroupUpdate(terminal::UI& ui, ConfigPtr config,
                                                        GroupRepoPtr accessGroupRepo);
std::shared_ptr<AccessGroupDelete> NewAccessGroupDelete(terminal::UI& ui, ConfigPtr config,
                                                        GroupRepoPtr accessGroupRepo);
std::shared_ptr<AccessGroupUsers> NewAccessGroupUsers(terminal::UI& ui, ConfigPtr config, AccountRepoPtr accountRepo,
                                                      GroupRepoPtr accessGroupRepo, MemberRepoPtr memberRepo);
std::shared_ptr<AccessGroupUserAdd> NewAccessGroupUserAdd(terminal::UI& ui, ConfigPtr config,
                                                          AccountRepoPtr accountRepo, GroupRepoPtr accessGroupRepo,
                                                          MemberRepoPtr memberRepo);
std::shared_ptr<AccessGroupUserRemove> NewAccessGroupUserRemove(terminal::UI& ui, ConfigPtr config,
                                                                AccountRepoPtr accountRepo,
                                                                GroupRepoPtr accessGroupRepo, MemberRepoPtr memberRepo);
std::shared_ptr<AccessGroupUserPurge> NewAccessGroupUserPurge(terminal::UI& ui, ConfigPtr config,
                                                              AccountRepoPtr accountRepo, GroupRepoPtr accessGroupRepo,
                                                              MemberRepoPtr memberRepo);
std::shared_ptr<AccessGroupServiceIDs> NewAccessGroupServiceIDs(terminal::UI& ui, ConfigPtr config,
                                                                ServiceIDRepoPtr serviceIDRepo,
                                                                GroupRepoPtr accessGroupRepo, MemberRepoPtr memberRepo);
std::shared_ptr<AccessGroupServiceIDAdd> NewAccessGroupServiceIDAdd(terminal::UI& ui, ConfigPtr config,
                                                                    ServiceIDRepoPtr serviceIDRepo,
                                                                    GroupRepoPtr accessGroupRepo,
                                                                    MemberRepoPtr memberRepo);
std::shared_ptr<AccessGroupServiceIDRemove> NewAccessGroupServiceIDRemove(terminal::UI& ui, ConfigPtr config,
                                                                          ServiceIDRepoPtr serviceIDRepo,
                                                                          GroupRepoPtr accessGroupRepo,
                                                                          MemberRepoPtr memberRepo);
std::shared_ptr<AccessGroupServiceIDPurge> NewAccessGroupServiceIDPurge(terminal::UI& ui, ConfigPtr config,
                                                                        ServiceIDRepoPtr serviceIDRepo,
                                                                        GroupRepoPtr accessGroupRepo,
                                                                        MemberRepoPtr memberRepo);

// ---- shared lookups ----

/// The one group of the account with exactly that name: none is "Access group X was not found";
/// several are an error with `force`, else the user's choice.
errs::Result<iamuumv1::AccessGroup> getAccessGroupByName(const std::string& name, const std::string& accountID,
                                                         bool force, iamuumv1::AccessGroupRepository& repo,
                                                         terminal::UI& ui);

/// The numbered chooser over two or more groups; the prompt's error when no answer can be read.
errs::Result<iamuumv1::AccessGroup> ChooseAccessGroup(const std::vector<iamuumv1::AccessGroup>& groups,
                                                      terminal::UI& ui);

/// The name of the first listed group with that ID; the ID itself when none has it.
std::string getGroupName(const std::string& groupID, const std::vector<iamuumv1::AccessGroup>& groups);

/// The group's members of that type (all of them for ""), in the service's order.
errs::Result<std::vector<iamuumv1::AccessGroupMember>> getAccessGroupMembers(
    const std::string& groupID, const std::string& memberType, iamuumv1::AccessGroupMemberRepository& repo);

/// The account user's unique ID; an empty one is "Invalid state of user X. Check the user account.".
errs::Result<std::string> getUserID(const std::string& accountID, const std::string& userName,
                                    api::AccountRepository& repo);

/// The typed names whose members the service reports as not added: for each refused entry in reply
/// order, every typed position whose identifier is the entry's.
std::vector<std::string> checkResults(const std::vector<iamuumv1::response::AddedGroupMember>& results,
                                      const std::vector<std::string>& memberIDs,
                                      const std::vector<std::string>& typedNames);

/// The text in the entity colour.
std::string entity(const std::string& text);

}  // namespace commands::iam::accessgroup
