// The access policies of one user of the targeted account: list, show, create, update and delete.
#pragma once

#include <memory>

#include "api/accounts.hpp"
#include "api/iampap/iampapv1/iampapv1.hpp"
#include "api/resource_groups.hpp"
#include "api/service_roles.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/account.hpp"
#include "terminal/ui.hpp"

namespace commands::iam::user_policy {

/// What the five commands hold; each uses the repositories its constructor takes. The UI must
/// outlive the command.
struct UserPolicyDeps {
  terminal::UI* ui = nullptr;
  std::shared_ptr<core_config::ReadWriter> config;
  std::shared_ptr<iampapv1::V1PolicyRepository> policyRepository;
  std::shared_ptr<api::ServiceRoleRepository> roleRepository;
  std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepository;
  std::shared_ptr<api::AccountRepository> accountRepository;
};

#define TC_USER_POLICY_COMMAND(Type)                                 \
  class Type final : public command_registry::Command {              \
   public:                                                           \
    explicit Type(UserPolicyDeps deps) : d_(std::move(deps)) {}      \
    command_registry::CommandMetadata GetMetadata() const override;  \
    errs::Result<> Run(command_registry::Context& context) override; \
                                                                     \
   private:                                                          \
    UserPolicyDeps d_;                                               \
  };
TC_USER_POLICY_COMMAND(UserPolicies)
TC_USER_POLICY_COMMAND(UserPolicy)
TC_USER_POLICY_COMMAND(UserPolicyCreate)
TC_USER_POLICY_COMMAND(UserPolicyUpdate)
TC_USER_POLICY_COMMAND(UserPolicyDelete)
#undef TC_USER_POLICY_COMMAND

std::shared_ptr<UserPolicies> NewUserPolicies(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                              std::shared_ptr<iampapv1::V1PolicyRepository> policyRepository,
                                              std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepository,
                                              std::shared_ptr<api::AccountRepository> accountRepository);
std::shared_ptr<UserPolicy> NewUserPolicy(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                          std::shared_ptr<iampapv1::V1PolicyRepository> policyRepository,
                                          std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepository,
                                          std::shared_ptr<api::AccountRepository> accountRepository);
std::shared_ptr<UserPolicyCreate> NewUserPolicyCreate(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
    std::shared_ptr<iampapv1::V1PolicyRepository> v1PolicyRepository,
    std::shared_ptr<api::ServiceRoleRepository> roleRepository,
    std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepository,
    std::shared_ptr<api::AccountRepository> accountRepository);
std::shared_ptr<UserPolicyUpdate> NewUserPolicyUpdate(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
    std::shared_ptr<iampapv1::V1PolicyRepository> v1PolicyRepository,
    std::shared_ptr<api::ServiceRoleRepository> roleRepository,
    std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepository,
    std::shared_ptr<api::AccountRepository> accountRepository);
std::shared_ptr<UserPolicyDelete> NewUserPolicyDelete(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<iampapv1::V1PolicyRepository> v1PolicyRepository,
                                                      std::shared_ptr<api::AccountRepository> accountRepository);

/// The policy's first subject names the user's IAM ID; else "Policy X is not assigned to USER". A
/// policy without subjects is not the user's.
errs::Result<> policyBelongsToUser(const iampapv1::Policy& policy, const models::AccountUser& user);

}  // namespace commands::iam::user_policy
