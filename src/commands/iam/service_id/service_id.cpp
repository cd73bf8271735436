// The "iam service-id" command.
#include "commands/iam/requirement.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "commands/iam/service_id/service_ids.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_id {

command_registry::CommandMetadata ServiceID::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn("iam", "service-id", T("Display details of a service ID"),
                                      T("${COMMAND_NAME} iam service-id (NAME|UUID) [--uuid]"),
                                      {command_registry::BoolFlag("uuid", T("Display the UUID of the service ID"))});
}

errs::Result<> ServiceID::Run(command_registry::Context& context) {
  using i18n::T;
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = CheckAccountAndIAMRequirement(*config_); !met) return met;

  const std::string typed = context.Args()[0];
  const bool uuidOnly = context.Bool("uuid");
  if (!uuidOnly) {
    ui_->Say(T("Getting service ID {{.NameOrUuid}} as {{.UserEmail}}...",
               text::Map{{"NameOrUuid", terminal::EntityNameColor(typed)},
                         {"UserEmail", terminal::EntityNameColor(config_->UserEmail())}}));
  }
  std::vector<models::ServiceID> shown;
  if (auto found = findServiceIDByNameOrUUID(*serviceIDRepo_, *config_, typed); found) {
    shown.push_back(std::move(*found));
  } else if (const auto* multiple = found.error().As<api::MultipleServiceIDsError>()) {
    shown = multiple->MatchedServiceIDs;
  } else {
    return errs::Fail(found.error());
  }

  if (uuidOnly) {
    for (const auto& id : shown) ui_->Say(id.UUID);
    return {};
  }
  ui_->Ok();
  for (const auto& id : shown) printServiceID(id, *ui_);
  return {};
}

std::shared_ptr<ServiceID> NewServiceID(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                        std::shared_ptr<api::ServiceIDRepository> serviceIDRepo) {
  return std::make_shared<ServiceID>(ui, std::move(config), std::move(serviceIDRepo));
}

}  // namespace commands::iam::service_id
