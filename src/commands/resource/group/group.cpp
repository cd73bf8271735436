// The resource-group commands.
#include "commands/resource/group/group.hpp"

#include "commands/requirements.hpp"
#include "commands/cf_wrapper.hpp"
#include "commands/resource/resource.hpp"
#include "commands/util/chooser.hpp"
#include "errors/errors.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "i18n/i18n.hpp"

namespace commands::resource::group {
namespace {

using command_registry::BoolFlag;
using command_registry::StringFlag;
using i18n::T;

std::string boolText(bool b) { return b ? "true" : "false"; }

// AccountName and UserEmail of the progress lines, with the group's Name.
text::Map progress(const core_config::ReadWriter& config, const std::string& name) {
  return text::Map{{"Name", Entity(name)},
                   {"AccountName", Entity(config.CurrentAccount().Name)},
                   {"UserEmail", Entity(config.UserEmail())}};
}

api::ResourceGroupQuery accountQuery(const core_config::ReadWriter& config) {
  api::ResourceGroupQuery query;
  query.AccountID = config.CurrentAccount().GUID;
  return query;
}

errs::Result<models::QuotaDefinition> chooseQuota(const std::vector<models::QuotaDefinition>& quotas,
                                                  terminal::UI& ui) {
  util::NumberedChoice choice;
  choice.Heading = "\n" + T("Multiple quota definitions found. Please select one:");
  choice.Columns = {"ID",
                    T("Type"),
                    T("Max Apps"),
                    T("Max Instances Per App"),
                    T("Max App Instance Memory"),
                    T("Total App Memory"),
                    T("Max Service Instances")};
  for (const auto& q : quotas) {
    choice.Rows.push_back({q.ID, q.Type, std::to_string(q.AppCountLimit), std::to_string(q.AppInstanceCountLimit),
                           q.AppInstanceMemoryLimit, q.TotalAppMemoryLimit,
                           std::to_string(q.ServiceInstanceCountLimit)});
  }
  choice.BlankLineAfterTable = true;
  return util::ChooseCandidate(ui, choice, quotas);
}

}  // namespace

errs::Result<models::ResourceGroup> ChooseResourceGroup(const std::vector<models::ResourceGroup>& groups,
                                                        terminal::UI& ui) {
  util::NumberedChoice choice;
  choice.Heading = T("Select a resource group:");
  choice.Columns = {"ID", T("Name"), T("Default Resource Group"), T("State")};
  for (const auto& g : groups) choice.Rows.push_back({g.ID, g.Name, boolText(g.Default), g.State});
  return util::ChooseCandidate(ui, choice, groups);
}

// ---- group ----

command_registry::CommandMetadata Group::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "group", T("Show details of a resource group"),
      "${COMMAND_NAME} resource group NAME [--id] [--output FORMAT]",
      {BoolFlag("id", T("Show ID only. This option is exclusive with '--output'.")),
       StringFlag("output", T("Specify output format, only JSON is supported now. This option is "
                              "exclusive with '--id'."))});
}

errs::Result<> Group::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (context.IsSet("id") && context.IsSet("output")) {
    return errs::Fail(errors::NewInvalidUsageError(T("'--id' and '--output' are exclusive")));
  }
  if (auto checked = CheckResourceGroupQueryRequirement(*d_.config); !checked) return checked;
  auto format = OutputFormat(context, *d_.ui);
  if (!format) return errs::Fail(format.error());
  const std::string name = context.Args()[0];
  const bool idOnly = context.Bool("id");
  const bool textView = !idOnly && format->empty();
  if (textView) {
    d_.ui->Say(T("Retrieving resource group {{.Name}} under account {{.AccountName}} as {{.UserEmail}}...",
                 progress(*d_.config, name)));
  }
  auto groups = d_.resourceGroupRepo->FindByName(accountQuery(*d_.config), name);
  if (!groups) return errs::Fail(groups.error());
  if (groups->empty()) {
    return errs::Fail(T("Resource group {{.Name}} was not found", text::Map{{"Name", Entity(name)}}));
  }
  if (textView) {
    d_.ui->Ok();
    if (groups->size() > 1) d_.ui->Warn(T("Multiple resource groups found."));
  }
  if (*format == "JSON") return uihelpers::PrintPrettyJSON(*d_.ui, *groups);
  for (const auto& g : *groups) {
    if (idOnly) {
      d_.ui->Say(g.ID);
      continue;
    }
    auto quota = d_.quotaDefinitionRepo->Get(g.QuotaID);
    if (!quota) return errs::Fail(quota.error());
    d_.ui->Say("");
    PrintKeyValues(*d_.ui, {{T("Name:"), g.Name},
                            {T("Account ID:"), g.AccountID},
                            {T("ID:"), g.ID},
                            {T("Default Resource Group:"), boolText(g.Default)},
                            {T("State:"), g.State},
                            {T("Quota:"), quota->Name}});
  }
  return {};
}

// ---- group-create ----

command_registry::CommandMetadata GroupCreate::GetMetadata() const {
  return command_registry::MetadataIn("resource", "group-create", T("Create a resource group"),
                                      "${COMMAND_NAME} resource group-create NAME");
}

errs::Result<> GroupCreate::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (auto checked = CheckResourceGroupUpdateRequirement(*d_.config); !checked) return checked;
  const std::string name = context.Args()[0];
  d_.ui->Say(T("Creating resource group {{.Name}} under account {{.AccountName}} as {{.UserEmail}}...",
               progress(*d_.config, name)));
  models::ResourceGroup group;
  group.AccountID = d_.config->CurrentAccount().GUID;
  group.Name = name;
  auto created = d_.resourceGroupRepo->Create(group);
  if (!created) return errs::Fail(created.error());
  d_.ui->Ok();
  d_.ui->Say(T("Resource group {{.Name}} was created.\nResource Group ID: {{.ID}}",
               text::Map{{"Name", Entity(name)}, {"ID", Entity(created->ID)}}));
  return {};
}

// ---- group-update ----

command_registry::CommandMetadata GroupUpdate::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "group-update", T("Update an existing resource group"),
      "${COMMAND_NAME} resource group-update NAME [-n, --name NEW_NAME] [-q, --quota NEW_QUOTA_NAME]",
      {StringFlag("n, name", T("New name of the resource group")),
       StringFlag("q, quota", T("Name of the new quota definition")),
       BoolFlag("f", T("Force update without confirmation"))});
}

errs::Result<> GroupUpdate::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (!context.IsSet("name") && !context.IsSet("quota")) {
    d_.ui->Say(T("Specify at least one flag"));
    return errs::Fail(errors::ErrInvalidUsage());
  }
  if (auto checked = CheckResourceGroupUpdateRequirement(*d_.config); !checked) return checked;
  const std::string name = context.Args()[0];
  const bool force = context.Bool("f");
  d_.ui->Say(T("Updating resource group {{.Name}} under account {{.AccountName}} as {{.UserEmail}}...",
               progress(*d_.config, name)));
  auto groups = d_.resourceGroupRepo->FindByName(accountQuery(*d_.config), name);
  if (!groups) return errs::Fail(groups.error());
  if (groups->empty()) {
    return errs::Fail(T("Resource group {{.Name}} was not found", text::Map{{"Name", Entity(name)}}));
  }
  std::string targetID = groups->front().ID;
  if (groups->size() > 1) {
    if (force) return errs::Fail(T("Multiple resource groups found."));
    d_.ui->Say(T("Multiple resource groups found."));
    d_.ui->Say("");
    auto chosen = ChooseResourceGroup(*groups, *d_.ui);
    if (!chosen) return errs::Fail(chosen.error());
    targetID = chosen->ID;
  }

  api::ResourceGroupUpdateRequest request;
  if (context.IsSet("name")) request.Name = context.String("name");
  if (context.IsSet("quota")) {
    const std::string quotaName = context.String("quota");
    auto quotas = d_.quotaDefinitionRepo->FindByName(quotaName);
    if (!quotas) return errs::Fail(quotas.error());
    if (quotas->empty()) {
      return errs::Fail(T("Quota definition {{.Name}} was not found", text::Map{{"Name", Entity(quotaName)}}));
    }
    if (quotas->size() == 1) {
      request.QuotaID = quotas->front().ID;
    } else {
      if (force) return errs::Fail(T("Multiple quota definitions found."));
      auto chosen = chooseQuota(*quotas, *d_.ui);
      if (!chosen) return errs::Fail(chosen.error());
      request.QuotaID = chosen->ID;
    }
  }
  if (auto updated = d_.resourceGroupRepo->Update(targetID, request); !updated) return errs::Fail(updated.error());
  d_.ui->Ok();
  d_.ui->Say(T("Resource group {{.Name}} was updated successfully", text::Map{{"Name", Entity(name)}}));
  return {};
}

// ---- groups ----

command_registry::CommandMetadata Groups::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "groups", T("List resource groups"), "${COMMAND_NAME} resource groups [--default] [--output FORMAT]",
      {BoolFlag("default", T("Get default group of current account")), commands::OutputFlag()});
}

errs::Result<> Groups::Run(command_registry::Context& context) {
  if (context.NArg() != 0) return errs::Fail(errors::ErrInvalidUsage());
  if (auto checked = CheckResourceGroupQueryRequirement(*d_.config); !checked) return checked;
  auto format = OutputFormat(context, *d_.ui);
  if (!format) return errs::Fail(format.error());
  api::ResourceGroupQuery query = accountQuery(*d_.config);
  query.Default = context.Bool("default");
  if (format->empty()) {
    const text::Map values = progress(*d_.config, "");
    d_.ui->Say(query.Default
                   ? T("Retrieving default resource group under account {{.AccountName}} as {{.UserEmail}}...", values)
                   : T("Retrieving all resource groups under account {{.AccountName}} as {{.UserEmail}}...", values));
  }
  auto groups = d_.resourceGroupRepo->List(query);
  if (!groups) return errs::Fail(groups.error());
  if (*format == "JSON") return uihelpers::PrintPrettyJSON(*d_.ui, *groups);
  d_.ui->Ok();
  if (groups->empty()) {
    d_.ui->Say(T("No resource group found"));
    return {};
  }
  auto table = d_.ui->Table({T("Name"), "ID", T("Default Group"), T("State")});
  for (const auto& g : *groups) table->Add({g.Name, g.ID, boolText(g.Default), g.State});
  table->Print();
  return {};
}

std::shared_ptr<Group> NewGroup(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo,
                                std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepo) {
  return std::make_shared<Group>(
      GroupDeps{&ui, std::move(config), std::move(resourceGroupRepo), std::move(quotaDefinitionRepo)});
}

std::shared_ptr<GroupCreate> NewGroupCreate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                            std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo,
                                            std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepo) {
  return std::make_shared<GroupCreate>(
      GroupDeps{&ui, std::move(config), std::move(resourceGroupRepo), std::move(quotaDefinitionRepo)});
}

std::shared_ptr<GroupUpdate> NewGroupUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                            std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo,
                                            std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepo) {
  return std::make_shared<GroupUpdate>(
      GroupDeps{&ui, std::move(config), std::move(resourceGroupRepo), std::move(quotaDefinitionRepo)});
}

std::shared_ptr<Groups> NewGroups(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                  std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo) {
  return std::make_shared<Groups>(GroupDeps{&ui, std::move(config), std::move(resourceGroupRepo), nullptr});
}

}  // namespace commands::resource::group
