// The "iam service-id-unlock" command.
#include "commands/iam/service_id/service_id_change.hpp"
#include "commands/iam/service_id/service_ids.hpp"
#include "i18n/i18n.hpp"

namespace commands::iam::service_id {

command_registry::CommandMetadata ServiceIDUnlock::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn("iam", "service-id-unlock", T("unlock a service ID"),
                                      T("${COMMAND_NAME} iam service-id-unlock (NAME|UUID) [-f, --force]"),
                                      {command_registry::BoolFlag("f, force", T("Unlock without confirmation"))});
}

errs::Result<> ServiceIDUnlock::Run(command_registry::Context& context) {
  static const ServiceIDChange change{
      .questionMsg = "Really unlock the service ID {{.NAME}} ({{.UUID}})? [y/N]",
      .cancelledMsg = "Unlock cancelled",
      .skipWhenLocked = false,
      .alreadyMsg = "service ID {{.NameorID}} has already been unlocked, cancel operation.",
      .progressMsg = "Unlocking service ID {{.NameorID}} as {{.UserEmail}}..",
      .doneMsg = "Service ID {{.NameorID}} is unlocked",
      .request = [](api::ServiceIDRepository& repo, const std::string& uuid) { return repo.Unlock(uuid); },
  };
  return RunServiceIDChange(*ui_, *config_, *serviceIDRepo_, context, change);
}

std::shared_ptr<ServiceIDUnlock> NewServiceIDUnlock(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<api::ServiceIDRepository> serviceIDRepo) {
  return std::make_shared<ServiceIDUnlock>(ui, std::move(config), std::move(serviceIDRepo));
}

}  // namespace commands::iam::service_id
