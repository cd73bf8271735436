// The "iam service-ids" command.
#include "commands/iam/service_id/service_ids.hpp"

#include "commands/iam/requirement.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_id {

command_registry::CommandMetadata ServiceIDs::GetMetadata() const {
  using i18n::T;
  command_registry::CommandMetadata metadata;
  metadata.Namespace = "iam";
  metadata.Name = "service-ids";
  metadata.Description = T("List all service IDs");
  metadata.Usage = T("${COMMAND_NAME} iam service-ids [--uuid]");
  metadata.Flags = {command_registry::BoolFlag("uuid", T("Show UUID of service IDs only"))};
  return metadata;
}

errs::Result<> ServiceIDs::Run(command_registry::Context& context) {
  using i18n::T;
  if (context.NArg() != 0) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = CheckAccountAndIAMRequirement(*config_); !met) return met;

  ui_->Say(
      T("Getting all services IDs bound to {{.BoundTo}} as {{.UserEmail}}...",
        text::Map{{"BoundTo", T("current account")}, {"UserEmail", terminal::EntityNameColor(config_->UserEmail())}}));
  auto serviceIDs = serviceIDRepo_->List(GenerateBoundToCRN(*config_).String());
  if (!serviceIDs) return errs::Fail(serviceIDs.error());

  if (context.IsSet("uuid")) {
    for (const auto& id : *serviceIDs) ui_->Say(id.UUID);
    return {};
  }
  ui_->Ok();
  if (serviceIDs->empty()) {
    ui_->Say(T("No service ID found"));
    return {};
  }
  auto table = ui_->Table({"UUID", T("Name"), T("Created At"), T("Last Updated"), T("Description"), T("Locked")});
  for (const auto& id : *serviceIDs) {
    table->Add({id.UUID, id.Name, id.CreatedAt, id.ModifiedAt, id.Description, id.Locked ? "true" : "false"});
  }
  table->Print();
  return {};
}

std::shared_ptr<ServiceIDs> NewServiceIDs(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                          std::shared_ptr<api::ServiceIDRepository> serviceIDRepo) {
  return std::make_shared<ServiceIDs>(ui, std::move(config), std::move(serviceIDRepo));
}

}  // namespace commands::iam::service_id
