// The access policies of one access group of the targeted account: list, show, create, update and
// delete.
#pragma once

#include <memory>

#include "api/iampap/iampapv1/iampapv1.hpp"
#include "api/iamuum/iamuumv1/iamuumv1.hpp"
#include "api/resource_groups.hpp"
#include "api/service_roles.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands::iam::accessgroup::policy {

/// What the five commands hold; each uses the repositories its constructor takes. The UI must
/// outlive the command.
struct AccessGroupPolicyDeps {
  terminal::UI* ui = nullptr;
  std::shared_ptr<core_config::ReadWriter> config;
  std::shared_ptr<iampapv1::V1PolicyRepository> policyRepo;
  std::shared_ptr<iamuumv1::AccessGroupRepository> accessGroupRepo;
  std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo;
  std::shared_ptr<api::ServiceRoleRepository> serviceRoleRepo;
};

#define TC_GROUP_POLICY_COMMAND(Type)                                  \
  class Type final : public command_registry::Command {                \
   public:                                                             \
    explicit Type(AccessGroupPolicyDeps deps) : d_(std::move(deps)) {} \
    command_registry::CommandMetadata GetMetadata() const override;    \
    errs::Result<> Run(command_registry::Context& context) override;   \
                                                                       \
   private:                                                            \
    AccessGroupPolicyDeps d_;                                          \
  };
TC_GROUP_POLICY_COMMAND(AccessGroupPolicies)
TC_GROUP_POLICY_COMMAND(AccessGroupPolicy)
TC_GROUP_POLICY_COMMAND(AccessGroupPolicyCreate)
TC_GROUP_POLICY_COMMAND(AccessGroupPolicyUpdate)
TC_GROUP_POLICY_COMMAND(AccessGroupPolicyDelete)
#undef TC_GROUP_POLICY_COMMAND

using ConfigPtr = std::shared_ptr<core_config::ReadWriter>;
using PolicyRepoPtr = std::shared_ptr<iampapv1::V1PolicyRepository>;
using GroupRepoPtr = std::shared_ptr<iamuumv1::AccessGroupRepository>;
using ResourceGroupRepoPtr = std::shared_ptr<api::ResourceGroupRepository>;
using RoleRepoPtr = std::shared_ptr<api::ServiceRoleRepository>;

std::shared_ptr<AccessGroupPolicies> NewAccessGroupPolicies(terminal::UI& ui, ConfigPtr config,
                                                            PolicyRepoPtr policyRepo, GroupRepoPtr accessGroupRepo,
                                                            ResourceGroupRepoPtr resourceGroupRepo);
std::shared_ptr<AccessGroupPolicy> NewAccessGroupPolicy(terminal::UI& ui, ConfigPtr config, PolicyRepoPtr policyRepo,
                                                        GroupRepoPtr accessGroupRepo,
                                                        ResourceGroupRepoPtr resourceGroupRepo);
std::shared_ptr<AccessGroupPolicyCreate> NewAccessGroupPolicyCreate(terminal::UI& ui, ConfigPtr config,
                                                                    PolicyRepoPtr v1PolicyRepo,
                                                                    GroupRepoPtr accessGroupRepo,
                                                                    ResourceGroupRepoPtr resourceGroupRepo,
                                                                    RoleRepoPtr serviceRoleRepo);
std::shared_ptr<AccessGroupPolicyUpdate> NewAccessGroupPolicyUpdate(terminal::UI& ui, ConfigPtr config,
                                                                    PolicyRepoPtr v1PolicyRepository,
                                                                    RoleRepoPtr roleRepository,
                                                                    ResourceGroupRepoPtr resourceGroupRepository,
                                                                    GroupRepoPtr accessGroupRepository);
std::shared_ptr<AccessGroupPolicyDelete> NewAccessGroupPolicyDelete(terminal::UI& ui, ConfigPtr config,
                                                                    PolicyRepoPtr v1PolicyRepository,
                                                                    GroupRepoPtr accessGroupRepository);

}  // namespace commands::iam::accessgroup::policy
