// The "iam service-id-update" command.
#include "commands/iam/requirement.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "commands/iam/service_id/service_ids.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_id {

command_registry::CommandMetadata ServiceIDUpdate::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn(
      "iam", "service-id-update", T("Update a service ID"),
      T("${COMMAND_NAME} iam service-id-update (NAME|UUID) [-n, --name NEW_NAME] [-d, --description DESCRIPTION] "
        "[-f, --force]"),
      {command_registry::StringFlag("n, name", T("New name of the service ID")),
       command_registry::StringFlag("d, description", T("New description of the service ID")),
       command_registry::BoolFlag("f, force", T("Update without confirmation"))});
}

errs::Result<> ServiceIDUpdate::Run(command_registry::Context& context) {
  using i18n::T;
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (!context.IsSet("name") && !context.IsSet("description")) {
    return errs::Fail(T("No content to update. Specify either name or description."));
  }
  if (auto met = CheckAccountAndIAMRequirement(*config_); !met) return met;

  models::ServiceID change;
  if (context.IsSet("name")) change.Name = context.String("name");
  if (context.IsSet("description")) change.Description = context.String("description");
  const std::string typed = context.Args()[0];
  auto found = AttemptToGetServiceIDByNameOrUUID(*ui_, *serviceIDRepo_, *config_, typed, context.Bool("force"));
  if (!found) return errs::Fail(found.error());

  const text::Map data{{"NameOrUuid", terminal::EntityNameColor(typed)},
                       {"UserEmail", terminal::EntityNameColor(config_->UserEmail())}};
  ui_->Say(T("Updating service ID {{.NameOrUuid}} as {{.UserEmail}}...", data));
  auto updated = serviceIDRepo_->Update(found->UUID, std::move(change), found->Version);
  if (!updated) return errs::Fail(updated.error());
  ui_->Ok();
  ui_->Say(T("Service ID {{.NameOrUuid}} is updated successfully", data));
  printServiceID(*updated, *ui_);
  return {};
}

std::shared_ptr<ServiceIDUpdate> NewServiceIDUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<api::ServiceIDRepository> serviceIDRepo) {
  return std::make_shared<ServiceIDUpdate>(ui, std::move(config), std::move(serviceIDRepo));
}

}  // namespace commands::iam::service_id
