// The resource-group commands: group, group-create, group-update and groups, and the group chooser.
#pragma once

#include <memory>
#include <vector>

#include "api/quota_definitions.hpp"
#include "api/resource_groups.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/resource_group.hpp"
#include "terminal/ui.hpp"

namespace commands::resource::group {

/// The numbered chooser among two or more groups; the prompt's error when no answer can be read.
errs::Result<models::ResourceGroup> ChooseResourceGroup(const std::vector<models::ResourceGroup>& groups,
                                                        terminal::UI& ui);

/// The fields every group command holds; the UI must outlive the command.
struct GroupDeps {
  terminal::UI* ui;
  std::shared_ptr<core_config::ReadWriter> config;
  std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo;
  std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepo;
};

class Group final : public command_registry::Command {
 public:
  explicit Group(GroupDeps deps) : d_(std::move(deps)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  GroupDeps d_;
};

class GroupCreate final : public command_registry::Command {
 public:
  explicit GroupCreate(GroupDeps deps) : d_(std::move(deps)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  GroupDeps d_;
};

class GroupUpdate final : public command_registry::Command {
 public:
  explicit GroupUpdate(GroupDeps deps) : d_(std::move(deps)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  GroupDeps d_;
};

class Groups final : public command_registry::Command {
 public:
  explicit Groups(GroupDeps deps) : d_(std::move(deps)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  GroupDeps d_;
};

std::shared_ptr<Group> NewGroup(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo,
                                std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepo);
std::shared_ptr<GroupCreate> NewGroupCreate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                            std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo,
                                            std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepo);
std::shared_ptr<GroupUpdate> NewGroupUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                            std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo,
                                            std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepo);
std::shared_ptr<Groups> NewGroups(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                  std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo);

}  // namespace commands::resource::group
