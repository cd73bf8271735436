// The access policies of one service ID of the targeted account: list, show, create, update and delete.
#pragma once

#include <memory>

#include "api/iampap/iampapv1/iampapv1.hpp"
#include "api/resource_groups.hpp"
#include "api/service_ids.hpp"
#include "api/service_roles.hpp"
#include "command_registry/command.hpp"
#include "commands/iam/namespace.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/iam.hpp"
#include "terminal/ui.hpp"

namespace commands::iam::service_policy {

/// What the five commands hold; each uses the repositories its constructor takes. The UI must
/// outlive the command.
struct ServicePolicyDeps {
  terminal::UI* ui = nullptr;
  std::shared_ptr<core_config::ReadWriter> config;
  std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo;
  std::shared_ptr<api::ServiceIDRepository> serviceIDRepo;
  std::shared_ptr<iampapv1::V1PolicyRepository> policyRepo;
  std::shared_ptr<api::ServiceRoleRepository> roleRepo;
};

#define TC_SERVICE_POLICY_COMMAND(Type)                              \
  class Type final : public command_registry::Command {              \
   public:                                                           \
    explicit Type(ServicePolicyDeps deps) : d_(std::move(deps)) {}   \
    command_registry::CommandMetadata GetMetadata() const override;  \
    errs::Result<> Run(command_registry::Context& context) override; \
                                                                     \
   private:                                                          \
    ServicePolicyDeps d_;                                            \
  };
TC_SERVICE_POLICY_COMMAND(ServicePolicies)
TC_SERVICE_POLICY_COMMAND(ServicePolicy)
TC_SERVICE_POLICY_COMMAND(ServicePolicyCreate)
TC_SERVICE_POLICY_COMMAND(ServicePolicyUpdate)
TC_SERVICE_POLICY_COMMAND(ServicePolicyDelete)
#undef TC_SERVICE_POLICY_COMMAND

using ConfigPtr = std::shared_ptr<core_config::ReadWriter>;
using ResourceGroupRepoPtr = std::shared_ptr<api::ResourceGroupRepository>;
using ServiceIDRepoPtr = std::shared_ptr<api::ServiceIDRepository>;
using PolicyRepoPtr = std::shared_ptr<iampapv1::V1PolicyRepository>;
using RoleRepoPtr = std::shared_ptr<api::ServiceRoleRepository>;

std::shared_ptr<ServicePolicies> NewServicePolicies(terminal::UI& ui, ConfigPtr config,
                                                    ResourceGroupRepoPtr resourceGroupRepo,
                                                    ServiceIDRepoPtr serviceIDRepo, PolicyRepoPtr policyRepo);
std::shared_ptr<ServicePolicy> NewServicePolicy(terminal::UI& ui, ConfigPtr config,
                                                ResourceGroupRepoPtr resourceGroupRepo, ServiceIDRepoPtr serviceIDRepo,
                                                PolicyRepoPtr policyRepo);
std::shared_ptr<ServicePolicyCreate> NewServicePolicyCreate(terminal::UI& ui, ConfigPtr config,
                                                            ResourceGroupRepoPtr resourceGroupRepo,
                                                            ServiceIDRepoPtr serviceIDRepo, PolicyRepoPtr v1PolicyRepo,
                                                            RoleRepoPtr roleRepo);
std::shared_ptr<ServicePolicyUpdate> NewServicePolicyUpdate(terminal::UI& ui, ConfigPtr config,
                                                            ResourceGroupRepoPtr resourceGroupRepo,
                                                            ServiceIDRepoPtr serviceIDRepo, PolicyRepoPtr v1PolicyRepo,
                                                            RoleRepoPtr roleRepo);
std::shared_ptr<ServicePolicyDelete> NewServicePolicyDelete(terminal::UI& ui, ConfigPtr config,
                                                            ServiceIDRepoPtr serviceIDRepo, PolicyRepoPtr v1PolicyRepo);

// ---- helper ----

/// The policy's first subject carries the service ID's IAM ID; else "Policy X is not assigned to Y"
/// with Y as typed. A policy without subjects is not the service ID's.
errs::Result<> policyBelongsToServiceID(const iampapv1::Policy& policy, const models::ServiceID& serviceID,
                                        const std::string& typed);

/// The body from --file (read and checked against the service ID and account) or from the flags,
/// completed with the service ID as its one subject.
errs::Result<iampapv1::Policy> servicePolicyBody(const ServicePolicyDeps& d, const command_registry::Context& context,
                                                 const models::ServiceID& serviceID, const std::string& typed);

/// The argument count, then (list and show) the output choice; true for JSON.
errs::Result<bool> jsonMode(const command_registry::Context& context, size_t args, terminal::UI& ui);

}  // namespace commands::iam::service_policy
