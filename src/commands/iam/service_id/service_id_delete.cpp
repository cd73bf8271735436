// The "iam service-id-delete" command.
#include "commands/iam/service_id/service_id_change.hpp"
#include "commands/iam/service_id/service_ids.hpp"
#include "i18n/i18n.hpp"

namespace commands::iam::service_id {

command_registry::CommandMetadata ServiceIDDelete::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn("iam", "service-id-delete", T("Delete a service ID"),
                                      T("${COMMAND_NAME} iam service-id-delete (NAME|UUID) [-f, --force]"),
                                      {command_registry::BoolFlag("f, force", T("Delete without confirmation"))});
}

errs::Result<> ServiceIDDelete::Run(command_registry::Context& context) {
  static const ServiceIDChange change{
      .questionMsg = "Really delete the service ID {{.NAME}} ({{.UUID}})? [y/N]",
      .cancelledMsg = "Delete cancelled",
      .skipWhenLocked = std::nullopt,
      .alreadyMsg = "",
      .progressMsg = "Deleting service ID {{.NameorID}} as {{.UserEmail}}..",
      .progressBeforeQuestion = true,
      .doneMsg = "Service ID {{.NameOrUuid}} is deleted",
      .request = [](api::ServiceIDRepository& repo, const std::string& uuid) { return repo.Delete(uuid); },
  };
  return RunServiceIDChange(*ui_, *config_, *serviceIDRepo_, context, change);
}

std::shared_ptr<ServiceIDDelete> NewServiceIDDelete(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<api::ServiceIDRepository> serviceIDRepo) {
  return std::make_shared<ServiceIDDelete>(ui, std::move(config), std::move(serviceIDRepo));
}

}  // namespace commands::iam::service_id
