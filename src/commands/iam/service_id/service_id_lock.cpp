// The "iam service-id-lock" command.
#include "commands/iam/service_id/service_id_change.hpp"
#include "commands/iam/service_id/service_ids.hpp"
#include "i18n/i18n.hpp"

namespace commands::iam::service_id {

command_registry::CommandMetadata ServiceIDLock::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn("iam", "service-id-lock", T("lock a service ID"),
                                      T("${COMMAND_NAME} iam service-id-lock (NAME|UUID) [-f, --force]"),
                                      {command_registry::BoolFlag("f, force", T("Lock without confirmation"))});
}

errs::Result<> ServiceIDLock::Run(command_registry::Context& context) {
  static const ServiceIDChange change{
      .questionMsg = "Really lock the service ID {{.NAME}} ({{.UUID}})? [y/N]",
      .cancelledMsg = "Lock cancelled",
      .skipWhenLocked = true,
      .alreadyMsg = "service ID {{.NameorID}} has already been locked, cancel operation.",
      .progressMsg = "Locking service ID {{.NameorID}} as {{.UserEmail}}..",
      .doneMsg = "Service ID {{.NameorID}} is locked",
      .request = [](api::ServiceIDRepository& repo, const std::string& uuid) { return repo.Lock(uuid); },
  };
  return RunServiceIDChange(*ui_, *config_, *serviceIDRepo_, context, change);
}

std::shared_ptr<ServiceIDLock> NewServiceIDLock(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                std::shared_ptr<api::ServiceIDRepository> serviceIDRepo) {
  return std::make_shared<ServiceIDLock>(ui, std::move(config), std::move(serviceIDRepo));
}

}  // namespace commands::iam::service_id
