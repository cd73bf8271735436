// The service-instance commands of the resource controller: service-instance, service-instances,
// service-instance-create, service-instance-update and service-instance-delete, with their shared
// lookups and views.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "api/rc/rcv2/rcv2.hpp"
#include "api/resource_catalog.hpp"
#include "api/resource_groups.hpp"
#include "command_registry/command.hpp"
#include "common/jsonrec/time.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/resource/catalog.hpp"
#include "models/resource/controller.hpp"
#include "terminal/ui.hpp"

namespace commands::resource::instance {

using Instance = models::resource::ServiceInstance;

/// The instance's location: the CRN's region for the clouds "veltric" and "staging", else the cloud
/// name, "-" and the region.
std::string getLocation(const Instance& instance);
/// The catalog entry with that ID (children included), else the one entry of that exact name.
errs::Result<models::resource::Service> getServiceByNameOrID(const std::string& nameOrID,
                                                             api::ResourceCatalogRepository& catalog);
/// One instance of the group by ID or name: not found, "Multiple service instances found." when
/// `failOnMany`, else the numbered chooser.
errs::Result<Instance> getServiceInstanceByNameOrID(const std::string& nameOrID, const std::string& groupID,
                                                           bool failOnMany, rcv2::V2ServiceInstanceRepository& repo,
                                                           terminal::UI& ui);
std::vector<Instance> filterInstancesByLocation(std::vector<Instance> instances,
                                                       const std::string& location);
/// The value of --tags split at every comma, empty pieces kept.
std::vector<std::string> splitTags(const std::string& value);
/// The view after create and update.
void printInstance(terminal::UI& ui, const Instance& instance);
/// The nested last-operation table.
void printLastOperation(std::ostream& out, const models::resource::LastOperationType& operation);
/// The text printLastOperation writes, header line included.
std::string lastOperationText(const models::resource::LastOperationType& operation);
/// RFC 3339 to the second, or "" without a time.
std::string formatTime(const std::optional<jsonrec::Time>& time);

struct InstanceDeps {
  terminal::UI* ui;
  std::shared_ptr<core_config::ReadWriter> config;
  std::shared_ptr<rcv2::V2ServiceInstanceRepository> v2ServiceInstanceRepo;
  std::shared_ptr<api::ResourceCatalogRepository> resourceCatalogRepo;
  std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo;
};

class ServiceInstance final : public command_registry::Command {
 public:
  explicit ServiceInstance(InstanceDeps deps) : d_(std::move(deps)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  InstanceDeps d_;
};

class ServiceInstances final : public command_registry::Command {
 public:
  explicit ServiceInstances(InstanceDeps deps) : d_(std::move(deps)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  InstanceDeps d_;
};

class ServiceInstanceUpdate final : public command_registry::Command {
 public:
  explicit ServiceInstanceUpdate(InstanceDeps deps) : d_(std::move(deps)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  InstanceDeps d_;
};

class ServiceInstanceDelete final : public command_registry::Command {
 public:
  explicit ServiceInstanceDelete(InstanceDeps deps) : d_(std::move(deps)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  InstanceDeps d_;
};


class ServiceInstanceCreate final : public command_registry::Command {
 public:
  explicit ServiceInstanceCreate(InstanceDeps deps) : d_(std::move(deps)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

  struct Filtered {
    std::vector<models::resource::ServiceDeployment> deployments;
    std::set<std::string> locations;
  };
  /// The rc-compatible deployments at `location`, and the locations of all rc-compatible ones.
  static Filtered filterDeployments(const std::vector<models::resource::ServiceDeployment>& deployments,
                                    const std::string& location);

 private:
  errs::Result<std::string> selectDeploymentTarget(const std::vector<models::resource::ServiceDeployment>& deployments);
  InstanceDeps d_;
};

std::shared_ptr<command_registry::Command> NewServiceInstance(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
    std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances, std::shared_ptr<api::ResourceCatalogRepository> catalog,
    std::shared_ptr<api::ResourceGroupRepository> groups);
std::shared_ptr<command_registry::Command> NewServiceInstances(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
    std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances, std::shared_ptr<api::ResourceCatalogRepository> catalog,
    std::shared_ptr<api::ResourceGroupRepository> groups);
std::shared_ptr<command_registry::Command> NewServiceInstanceCreate(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
    std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances, std::shared_ptr<api::ResourceGroupRepository> groups,
    std::shared_ptr<api::ResourceCatalogRepository> catalog);
std::shared_ptr<command_registry::Command> NewServiceInstanceUpdate(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<api::ResourceGroupRepository> groups,
    std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances);
std::shared_ptr<command_registry::Command> NewServiceInstanceDelete(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<api::ResourceGroupRepository> groups,
    std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances);

}  // namespace commands::resource::instance
