// The "iam service-api-key" command.
#include "commands/iam/requirement.hpp"
#include "commands/iam/service_api_key/helper.hpp"
#include "commands/iam/service_api_key/service_api_keys.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_api_key {

// Shows one key of one service ID, either as its bare UUID or as a table of its details. Run
// checks the argument count and the precondition, prints a progress line and hands both typed
// texts to the shared lookup, which does the fetching. It changes nothing about the key.
command_registry::CommandMetadata ServiceAPIKey::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn(
      "iam", "service-api-key", T("List details of a service API key"),
      "${COMMAND_NAME} iam service-api-key (APIKEY_NAME|APIKEY_UUID) (SERVICE_ID_NAME|SERVICE_ID_UUID) [--uuid] "
      "[-f, --force]",
      {command_registry::BoolFlag("uuid", T("Display the UUID of service API key")),
       command_registry::BoolFlag("f, force", T("Display service API key without confirmation"))});
}

errs::Result<> ServiceAPIKey::Run(command_registry::Context& context) {
  using i18n::T;
  // Both texts are required because the key is searched for only among the keys of that service
  // ID. The test also makes the indexes 0 and 1 below valid.
  if (context.NArg() != 2) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = CheckAccountAndIAMRequirement(*config_); !met) return met;

  const std::string typedKey = context.Args()[0];
  const std::string typedService = context.Args()[1];
  // Printed before the lookup, so it can show only the typed texts, not the name and UUID of the
  // key found.
  ui_->Say(T("Getting API key {{.serviceAPIKeyNameOrUUID}} of service {{.serviceIDNameOrUUID}} as {{.UserEmail}}...",
             text::Map{{"serviceAPIKeyNameOrUUID", terminal::EntityNameColor(typedKey)},
                       {"serviceIDNameOrUUID", terminal::EntityNameColor(typedService)},
                       {"UserEmail", terminal::EntityNameColor(config_->UserEmail())}}));
  auto key = AttemptToGetAPIKeyByNameOrUuidUnderServiceID(*ui_, *apiKeyRepo_, *serviceIDRepo_, *config_, typedKey,
                                                          typedService, context.IsSet("force"));
  if (!key) return errs::Fail(key.error());

  // With --uuid the key adds a single line after the progress line, and the table is skipped.
  if (context.Bool("uuid")) {
    ui_->Say(key->UUID);
    return {};
  }
  // Laid out as one row per detail, with a label and its value.
  auto table = ui_->Table({"", ""});
  table->Add({T("Name"), key->Name});
  table->Add({T("Description"), key->Description});
  table->Add({T("Bound To"), key->BoundTo});
  table->Add({T("Version"), key->Version});
  // The label is translated, but the value is the fixed word true or false.
  table->Add({T("Locked"), key->Locked ? "true" : "false"});
  table->Add({T("UUID"), key->UUID});
  table->Print();
  return {};
}

std::shared_ptr<ServiceAPIKey> NewServiceAPIKey(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                std::shared_ptr<api::APIKeyRepository> apiKeyRepo,
                                                std::shared_ptr<api::ServiceIDRepository> serviceIDRepo) {
  return std::make_shared<ServiceAPIKey>(ui, std::move(config), std::move(apiKeyRepo), std::move(serviceIDRepo));
}

}  // namespace commands::iam::service_api_key
