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
  return command_registry::MetadataIn("iam", "service-ids", T("List all service IDs"),
                                      T("${COMMAND_NAME} iam service-ids [--uuid]"),
                                      {command_registry::BoolFlag("uuid", T("Show UUID of service IDs only"))});
}

errs::Result<> ServiceIDs::Run(command_registry::Context& context) {
  using i18n::T;
  if (context.NArg() != 0) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = CheckAccountAndIAMRequirement(*config_); !met) return met;

  ui_->Say(
      T("Getting all services IDs bound to {{.BoundTo}} as {{.UserEmail}}...",
        text::Map{{"BoundTo", T("current account")}, {"UserEmail", terminal::EntityNameColor(config_->UserEmail())}}));
  // Only what is printed is kept while the pages arrive: the UUIDs, or the table's cells.
  const bool uuidsOnly = context.IsSet("uuid");
  std::vector<std::string> uuids;
  auto table = ui_->Table({"UUID", T("Name"), T("Created At"), T("Last Updated"), T("Description"), T("Locked")});
  size_t found = 0;
  auto listed = serviceIDRepo_->ForEach(GenerateBoundToCRN(*config_).String(), [&](const models::ServiceID& id) {
    ++found;
    if (uuidsOnly) {
      uuids.push_back(id.UUID);
    } else {
      table->Add({id.UUID, id.Name, id.CreatedAt, id.ModifiedAt, id.Description, id.Locked ? "true" : "false"});
    }
  });
  if (!listed) return listed;

  if (uuidsOnly) {
    for (const auto& uuid : uuids) ui_->Say(uuid);
    return {};
  }
  ui_->Ok();
  if (found == 0) {
    ui_->Say(T("No service ID found"));
    return {};
  }
  table->Print();
  return {};
}

std::shared_ptr<ServiceIDs> NewServiceIDs(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                          std::shared_ptr<api::ServiceIDRepository> serviceIDRepo) {
  return std::make_shared<ServiceIDs>(ui, std::move(config), std::move(serviceIDRepo));
}

}  // namespace commands::iam::service_id
