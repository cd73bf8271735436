// The service-key commands of the resource controller: service-key, service-keys, service-key-create,
// service-key-update and service-key-delete, with the key view, the key lookup and the source lookups.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/rc/rcv2/rcv2.hpp"
#include "api/resource_catalog.hpp"
#include "api/resource_groups.hpp"
#include "api/service_ids.hpp"
#include "api/service_roles.hpp"
#include "command_registry/command.hpp"
#include "commands/resource/resource.hpp"
#include "configuration/core_config/repository.hpp"
#include "crn/crn.hpp"
#include "models/resource/controller.hpp"
#include "terminal/ui.hpp"

namespace commands::resource::key {

using Key = models::resource::ServiceKey;

/// The key view: name, ID, creation time, state and the credentials block.
void printKey(const Key& key, terminal::UI& ui);
/// The credentials as a table without header cells, nested maps as nested blocks; "" for an empty map.
std::string printMap(const text::Map& map);
/// "OK", then the view of each key.
void printKeys(const std::vector<Key>& keys, terminal::UI& ui);
/// By ID, then by name within the group (empty: any): several give the chooser, or with `force`
/// "Multiple service keys found.".
errs::Result<Key> attemptToGetServiceKeyByNameOrID(const std::string& nameOrID, const std::string& groupID, bool force,
                                                   rcv2::V2ServiceKeyRepository& repo, terminal::UI& ui);
/// The numbered key chooser.
errs::Result<Key> chooseResourceKey(const std::vector<Key>& keys, terminal::UI& ui);
/// The CRN of the instance or alias that the source flag `flagName` names by `value`; none when the
/// alias chooser got an empty answer.
errs::Result<std::optional<crn::CRN>> getCRN(rcv2::V2ServiceInstanceRepository& instances, rcv2::V2ServiceAliasRepository& aliases,
                              terminal::UI& ui, const core_config::ReadWriter& config, const std::string& value,
                              const std::string& flagName);
/// The alias chooser; an empty answer says an empty line and gives none.
errs::Result<std::optional<models::resource::ServiceAlias>> promptForAlias(terminal::UI& ui,
                                                            const std::vector<models::resource::ServiceAlias>& aliases);
/// "service instance X" or "service alias X" from the first given source flag.
std::string getResourceDescription(const command_registry::Context& context, const core_config::ReadWriter& config);
/// How many of the four source flags stand on the command line.
int countFlagNum(const command_registry::Context& context);

class ServiceKey final : public resource::GroupCommand {
 public:
  ServiceKey(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
             std::shared_ptr<api::ResourceGroupRepository> groups, std::shared_ptr<rcv2::V2ServiceKeyRepository> keys)
      : GroupCommand(ui, std::move(config), std::move(groups)), keys_(std::move(keys)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  std::shared_ptr<rcv2::V2ServiceKeyRepository> keys_;
};

class ServiceKeys final : public resource::GroupCommand {
 public:
  ServiceKeys(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
              std::shared_ptr<api::ResourceGroupRepository> groups,
              std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances,
              std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases, std::shared_ptr<rcv2::V2ServiceKeyRepository> keys)
      : GroupCommand(ui, std::move(config), std::move(groups)),
        instances_(std::move(instances)),
        aliases_(std::move(aliases)),
        keys_(std::move(keys)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  void printServiceKeys(const std::vector<Key>& keys);
  std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances_;
  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases_;
  std::shared_ptr<rcv2::V2ServiceKeyRepository> keys_;
};

/// The repositories of service-key-create.
struct KeyCreateDeps {
  std::shared_ptr<api::ResourceGroupRepository> groups;
  std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances;
  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases;
  std::shared_ptr<rcv2::V2ServiceKeyRepository> keys;
  std::shared_ptr<api::ServiceIDRepository> serviceIDs;
  std::shared_ptr<api::ResourceCatalogRepository> catalog;
  std::shared_ptr<api::ServiceRoleRepository> roles;
};

class ServiceKeyCreate final : public command_registry::Command {
 public:
  ServiceKeyCreate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config, KeyCreateDeps deps)
      : ui_(&ui), config_(std::move(config)), d_(std::move(deps)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  KeyCreateDeps d_;
};

class ServiceKeyUpdate final : public resource::GroupCommand {
 public:
  ServiceKeyUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                   std::shared_ptr<api::ResourceGroupRepository> groups,
                   std::shared_ptr<rcv2::V2ServiceKeyRepository> keys)
      : GroupCommand(ui, std::move(config), std::move(groups)), keys_(std::move(keys)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  std::shared_ptr<rcv2::V2ServiceKeyRepository> keys_;
};

class ServiceKeyDelete final : public resource::GroupCommand {
 public:
  ServiceKeyDelete(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                   std::shared_ptr<api::ResourceGroupRepository> groups,
                   std::shared_ptr<rcv2::V2ServiceKeyRepository> keys)
      : GroupCommand(ui, std::move(config), std::move(groups)), keys_(std::move(keys)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  std::shared_ptr<rcv2::V2ServiceKeyRepository> keys_;
};

std::shared_ptr<ServiceKey> NewServiceKey(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                          std::shared_ptr<api::ResourceGroupRepository> groups,
                                          std::shared_ptr<rcv2::V2ServiceKeyRepository> keys);
std::shared_ptr<ServiceKeys> NewServiceKeys(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                            std::shared_ptr<api::ResourceGroupRepository> groups,
                                            std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances,
                                            std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                                            std::shared_ptr<rcv2::V2ServiceKeyRepository> keys);
std::shared_ptr<ServiceKeyCreate> NewServiceKeyCreate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                      KeyCreateDeps deps);
std::shared_ptr<ServiceKeyUpdate> NewServiceKeyUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<api::ResourceGroupRepository> groups,
                                                      std::shared_ptr<rcv2::V2ServiceKeyRepository> keys);
std::shared_ptr<ServiceKeyDelete> NewServiceKeyDelete(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<api::ResourceGroupRepository> groups,
                                                      std::shared_ptr<rcv2::V2ServiceKeyRepository> keys);

}  // namespace commands::resource::key
