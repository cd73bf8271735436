// The "iam service-api-keys" command.
#include "commands/iam/service_api_key/service_api_keys.hpp"

#include "commands/iam/requirement.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_api_key {

// Lists the API keys of one service ID in a table. Run checks the argument count and the
// precondition, announces the listing, resolves the typed service and asks for the keys by its
// CRN. Either request can end the command with its error, and OK is printed only after both
// succeeded.
command_registry::CommandMetadata ServiceAPIKeys::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn(
      "iam", "service-api-keys", T("List all API keys of a service"),
      "${COMMAND_NAME} iam service-api-keys (SERVICE_ID_NAME|SERVICE_ID_UUID) [-f, --force]",
      {command_registry::BoolFlag("f, force", T("Display service API keys without confirmation"))});
}

errs::Result<> ServiceAPIKeys::Run(command_registry::Context& context) {
  using i18n::T;
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = CheckAccountAndIAMRequirement(*config_); !met) return met;

  const std::string typedService = context.Args()[0];
  // Comes before the service is resolved, so it shows the text as typed.
  ui_->Say(T("Getting all API keys of service {{.ServiceID}} as {{.UserEmail}}...",
             text::Map{{"ServiceID", terminal::EntityNameColor(typedService)},
                       {"UserEmail", terminal::EntityNameColor(config_->UserEmail())}}));
  // The repository lists keys by CRN, so a typed name or UUID has to be turned into a service ID
  // first.
  auto serviceID = service_id::AttemptToGetServiceIDByNameOrUUID(*ui_, *serviceIDRepo_, *config_, typedService,
                                                                 context.IsSet("force"));
  if (!serviceID) return errs::Fail(serviceID.error());
  auto keys = apiKeyRepo_->List(serviceID->CRN);
  // A listing can carry an error beside its items, so it is tested first and no partial table is
  // printed.
  if (keys.Error) return errs::Fail(*keys.Error);

  ui_->Ok();
  auto table = ui_->Table({"UUID", T("Name"), T("Description"), T("Created At"), T("Last Updated"), T("Locked")});
  // With no keys the loop adds no row and the table is still printed, unlike the roles command,
  // which shows a message instead.
  for (const auto& key : keys.Items) {
    // The cells must keep the order of the six headings above.
    table->Add({key.UUID, key.Name, key.Description, key.CreatedAt, key.ModifiedAt, key.Locked ? "true" : "false"});
  }
  table->Print();
  return {};
}

std::shared_ptr<ServiceAPIKeys> NewServiceAPIKeys(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                  std::shared_ptr<api::APIKeyRepository> apiKeyRepo,
                                                  std::shared_ptr<api::ServiceIDRepository> serviceIDRepo) {
  return std::make_shared<ServiceAPIKeys>(ui, std::move(config), std::move(apiKeyRepo), std::move(serviceIDRepo));
}

}  // namespace commands::iam::service_api_key
