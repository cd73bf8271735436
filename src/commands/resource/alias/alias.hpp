// The service-alias commands of the resource controller: service-alias, service-aliases,
// service-alias-create, service-alias-update and service-alias-delete, with their lookups and views.
// Every command works inside the targeted Cloud Foundry space.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/cf/cloudcontroller/cloudcontroller.hpp"
#include "api/cfadmin/cfadmin.hpp"
#include "api/rc/rcv2/rcv2.hpp"
#include "api/resource_groups.hpp"
#include "command_registry/command.hpp"
#include "commands/resource/resource.hpp"
#include "configuration/core_config/repository.hpp"
#include "crn/crn.hpp"
#include "models/resource/controller.hpp"
#include "terminal/ui.hpp"

namespace commands::resource::alias {

using Alias = models::resource::ServiceAlias;
using Instance = models::resource::ServiceInstance;

/// The first alias of the query's listing (every page read) that belongs to the space; none is a
/// ModelNotFoundError of kind "Service alias" naming the query's name.
errs::Result<Alias> GetSingleServiceAliasInSpace(const std::string& spaceGUID, const rcv2::ServiceAliasQuery& query,
                                                 rcv2::V2ServiceAliasRepository& repo);
/// The group's instances of that name (empty texts filter nothing); none is a ModelNotFoundError.
errs::Result<std::vector<Instance>> findServiceInstanceByNameInResourceGroup(const std::string& name,
                                                                            const std::string& groupID,
                                                                            rcv2::V2ServiceInstanceRepository& repo);
void printServiceAliasWithInstance(const Alias& alias, const std::string& instanceName, const std::string& spaceName,
                                   terminal::UI& ui);
void printServiceAlias(const Alias& alias, const std::string& spaceName, terminal::UI& ui);
/// The aliases of any of the instances, in the aliases' order.
std::vector<Alias> filterAliasesByInstance(std::vector<Alias> aliases, const std::vector<Instance>& instances);

class ServiceAlias final : public resource::GroupCommand {
 public:
  ServiceAlias(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
               std::shared_ptr<api::ResourceGroupRepository> groups, std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
               std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances)
      : GroupCommand(ui, std::move(config), std::move(groups)), aliases_(std::move(aliases)),
        instances_(std::move(instances)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases_;
  std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances_;
};

class ServiceAliases final : public resource::GroupCommand {
 public:
  ServiceAliases(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                 std::shared_ptr<api::ResourceGroupRepository> groups,
                 std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                 std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances)
      : GroupCommand(ui, std::move(config), std::move(groups)), aliases_(std::move(aliases)),
        instances_(std::move(instances)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  errs::Result<> showAliases(const std::vector<Alias>& aliases);
  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases_;
  std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances_;
};

class ServiceAliasCreate final : public resource::GroupCommand {
 public:
  ServiceAliasCreate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                     std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                     std::shared_ptr<api::ResourceGroupRepository> groups,
                     std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances,
                     std::shared_ptr<cloudcontroller::SpaceRepository> spaces,
                     std::shared_ptr<cfadmin::KerrowInstanceRepository> kerrowInstances)
      : GroupCommand(ui, std::move(config), std::move(groups)), aliases_(std::move(aliases)),
        instances_(std::move(instances)), spaces_(std::move(spaces)), kerrowInstances_(std::move(kerrowInstances)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

  /// " from resource group X" for -g or the targeted group, else "".
  std::string generateResourceGroupDescription(const command_registry::Context& context) const;
  /// The scope CRN of the space: the Kerrow form when a Kerrow environment is targeted.
  errs::Result<crn::CRN> generateScopeCRN(const std::string& spaceGUID) const;
  errs::Result<crn::CRN> generateScopeCRNForKerrow(const std::string& spaceGUID) const;
  crn::CRN generateScopeCRNForPublicCF(const std::string& spaceGUID) const;

 private:
  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases_;
  std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances_;
  std::shared_ptr<cloudcontroller::SpaceRepository> spaces_;
  std::shared_ptr<cfadmin::KerrowInstanceRepository> kerrowInstances_;
};

class ServiceAliasUpdate final : public resource::GroupCommand {
 public:
  ServiceAliasUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                     std::shared_ptr<api::ResourceGroupRepository> groups,
                     std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                     std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances)
      : GroupCommand(ui, std::move(config), std::move(groups)), aliases_(std::move(aliases)),
        instances_(std::move(instances)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases_;
  std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances_;  // held, never called
};

class ServiceAliasDelete final : public resource::GroupCommand {
 public:
  ServiceAliasDelete(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                     std::shared_ptr<api::ResourceGroupRepository> groups,
                     std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases)
      : GroupCommand(ui, std::move(config), std::move(groups)), aliases_(std::move(aliases)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases_;
};

std::shared_ptr<ServiceAlias> NewServiceAlias(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                              std::shared_ptr<api::ResourceGroupRepository> groups,
                                              std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                                              std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances);
std::shared_ptr<ServiceAliases> NewServiceAliases(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                  std::shared_ptr<api::ResourceGroupRepository> groups,
                                                  std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances,
                                                  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases);
std::shared_ptr<ServiceAliasCreate> NewServiceAliasCreate(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
    std::shared_ptr<api::ResourceGroupRepository> groups, std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances,
    std::shared_ptr<cloudcontroller::SpaceRepository> spaces,
    std::shared_ptr<cfadmin::KerrowInstanceRepository> kerrowInstances);
std::shared_ptr<ServiceAliasUpdate> NewServiceAliasUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                          std::shared_ptr<api::ResourceGroupRepository> groups,
                                                          std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                                                          std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances);
std::shared_ptr<ServiceAliasDelete> NewServiceAliasDelete(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                          std::shared_ptr<api::ResourceGroupRepository> groups,
                                                          std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases);

}  // namespace commands::resource::alias
