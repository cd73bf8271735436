// service-key-update and service-key-delete.
#include "commands/requirements.hpp"
#include "commands/resource/key/key.hpp"
#include "commands/resource/resource.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace commands::resource::key {
namespace {

using command_registry::BoolFlag;
using command_registry::StringFlag;
using i18n::T;

}  // namespace

command_registry::CommandMetadata ServiceKeyUpdate::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-key-update", T("Update a service key"),
      "${COMMAND_NAME} resource service-key-update ( NAME | ID ) [-n, --name NEW_NAME] [-g RESOURCE_GROUP] "
      "[-f, --force]",
      {StringFlag("n, name", T("New name of the service key.")), GroupFlag(),
       BoolFlag("f, force", T("Force update without confirmation"))});
}

errs::Result<> ServiceKeyUpdate::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (!context.IsSet("name")) return errs::Fail(errors::NewInvalidUsageError(T("'-n, --name' is required")));
  if (auto checked = CheckResourceGroupQueryRequirement(*config_); !checked) return checked;
  const std::string nameOrID = context.Args()[0];
  const std::string newName = context.String("name");
  const bool force = context.Bool("force");
  text::Map values = AccountAndUser(*config_);
  values["NameOrID"] = Entity(nameOrID);
  ui_->Say(T("Updating service key {{.NameOrID}} under account {{.AccountName}} as {{.UserEmail}}...", values));
  auto groupID = DetermineTargetedResourceGroupID(context, *config_, *groups_);
  if (!groupID) return errs::Fail(groupID.error());
  auto key = attemptToGetServiceKeyByNameOrID(nameOrID, *groupID, force, *keys_, *ui_);
  if (!key) return errs::Fail(key.error());
  if (!force) {
    auto yes = ui_->ConfirmWithDefault(
        false, T("Really update service key {{.NameOrID}}? [y/N]", text::Map{{"NameOrID", Entity(nameOrID)}}));
    if (!yes) return errs::Fail(yes.error());
    if (!*yes) {
      ui_->Warn(T("Update cancelled"));
      return {};
    }
  }
  rcv2::UpdateServiceKeyRequest request;
  request.Name = newName;
  auto updated = keys_->Update(MetadataID(key->MetadataType), request);
  if (!updated) return errs::Fail(updated.error());
  ui_->Ok();
  ui_->Say(T("Service key {{.NameOrID}} was updated.", text::Map{{"NameOrID", Entity(nameOrID)}}));
  printKey(*updated, *ui_);
  return {};
}

command_registry::CommandMetadata ServiceKeyDelete::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-key-delete", T("Delete a service key"),
      "${COMMAND_NAME} resource service-key-delete ( NAME | ID ) [-g RESOURCE_GROUP] [-f, --force]",
      {GroupFlag(), BoolFlag("f, force", T("Force deletion without confirmation"))});
}

errs::Result<> ServiceKeyDelete::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (auto checked = CheckResourceGroupQueryRequirement(*config_); !checked) return checked;
  const bool force = context.Bool("force");
  auto groupID = DetermineTargetedResourceGroupID(context, *config_, *groups_);
  if (!groupID) return errs::Fail(groupID.error());
  auto key = attemptToGetServiceKeyByNameOrID(context.Args()[0], *groupID, force, *keys_, *ui_);
  if (!key) return errs::Fail(key.error());
  const std::string id = MetadataID(key->MetadataType);
  text::Map values = AccountAndUser(*config_);
  values["Name"] = Entity(key->Name);
  values["ID"] = Entity(id);
  if (!force) {
    auto yes = ui_->ConfirmWithDefault(false, T("Really delete the service key {{.Name}} with ID {{.ID}} ? [y/N]", values));
    if (!yes) return errs::Fail(yes.error());
    if (!*yes) {
      ui_->Warn(T("Delete cancelled"));
      return {};
    }
  }
  ui_->Say(T("Deleting service key {{.Name}} with ID {{.ID}} under account {{.AccountName}} as {{.UserEmail}}...",
             values));
  if (auto deleted = keys_->Delete(id); !deleted) return deleted;
  ui_->Ok();
  ui_->Say(T("Service key {{.Name}} with ID {{.ID}} is deleted successfully", values));
  return {};
}

std::shared_ptr<ServiceKeyUpdate> NewServiceKeyUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<api::ResourceGroupRepository> groups,
                                                      std::shared_ptr<rcv2::V2ServiceKeyRepository> keys) {
  return std::make_shared<ServiceKeyUpdate>(ui, std::move(config), std::move(groups), std::move(keys));
}

std::shared_ptr<ServiceKeyDelete> NewServiceKeyDelete(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<api::ResourceGroupRepository> groups,
                                                      std::shared_ptr<rcv2::V2ServiceKeyRepository> keys) {
  return std::make_shared<ServiceKeyDelete>(ui, std::move(config), std::move(groups), std::move(keys));
}

}  // namespace commands::resource::key
