// The authorization policies of the targeted account, which let one service (or instance) access
// another: list, show, create and delete.
#pragma once

#include <memory>

#include "api/iampap/iampapv1/iampapv1.hpp"
#include "api/rc/rcv2/rcv2.hpp"
#include "api/service_roles.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands::iam::authorization_policy {

/// What the four commands hold; each uses the repositories its constructor takes. The UI must
/// outlive the command.
struct AuthorizationPolicyDeps {
  terminal::UI* ui = nullptr;
  std::shared_ptr<core_config::ReadWriter> config;
  std::shared_ptr<iampapv1::V1PolicyRepository> v1PolicyRepository;
  std::shared_ptr<rcv2::V2ServiceInstanceRepository> v2ServiceInstanceRepo;
  std::shared_ptr<api::ServiceRoleRepository> serviceRoleRepo;
};

#define TC_AUTHORIZATION_POLICY_COMMAND(Type)                            \
  class Type final : public command_registry::Command {                  \
   public:                                                               \
    explicit Type(AuthorizationPolicyDeps deps) : d_(std::move(deps)) {} \
    command_registry::CommandMetadata GetMetadata() const override;      \
    errs::Result<> Run(command_registry::Context& context) override;     \
                                                                         \
   private:                                                              \
    AuthorizationPolicyDeps d_;                                          \
  };
TC_AUTHORIZATION_POLICY_COMMAND(AuthorizationPolicies)
TC_AUTHORIZATION_POLICY_COMMAND(AuthorizationPolicy)
TC_AUTHORIZATION_POLICY_COMMAND(AuthorizationPolicyCreate)
TC_AUTHORIZATION_POLICY_COMMAND(AuthorizationPolicyDelete)
#undef TC_AUTHORIZATION_POLICY_COMMAND

using ConfigPtr = std::shared_ptr<core_config::ReadWriter>;
using PolicyRepoPtr = std::shared_ptr<iampapv1::V1PolicyRepository>;

std::shared_ptr<AuthorizationPolicies> NewAuthorizationPolicies(terminal::UI& ui, ConfigPtr config,
                                                                PolicyRepoPtr v1PolicyRepo);
std::shared_ptr<AuthorizationPolicy> NewAuthorizationPolicy(terminal::UI& ui, ConfigPtr config,
                                                            PolicyRepoPtr v1PolicyRepository);
std::shared_ptr<AuthorizationPolicyCreate> NewAuthorizationPolicyCreate(
    terminal::UI& ui, ConfigPtr config, PolicyRepoPtr v1PolicyRepository,
    std::shared_ptr<rcv2::V2ServiceInstanceRepository> v2ServiceInstanceRepo,
    std::shared_ptr<api::ServiceRoleRepository> serviceRoleRepo);
std::shared_ptr<AuthorizationPolicyDelete> NewAuthorizationPolicyDelete(terminal::UI& ui, ConfigPtr config,
                                                                        PolicyRepoPtr v1PolicyRepository);

}  // namespace commands::iam::authorization_policy
