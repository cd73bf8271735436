// The "iam service-api-key-create" command.
#include "commands/iam/api_key_file.hpp"
#include "commands/iam/requirement.hpp"
#include "commands/iam/service_api_key/service_api_keys.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_api_key {

// Creates an API key bound to a service ID and hands it over to the user. Run fills the request in
// stages: the name and description come from the command line, the binding from the resolved
// service ID. Whatever can fail on the caller's side, the service lookup and the file option,
// comes before the create request. The outcome of DeliverNewAPIKey becomes the outcome of the
// command.
command_registry::CommandMetadata ServiceAPIKeyCreate::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn(
      "iam", "service-api-key-create", T("Create a service API key"),
      "${COMMAND_NAME} iam service-api-key-create NAME (SERVICE_ID_NAME|SERVICE_ID_UUID) [-d, --description "
      "DESCRIPTION] [--file FILE] [-f, --force] [--lock]",
      {command_registry::StringFlag("d, description", T("Description of the API key")),
       command_registry::StringFlag("file", T("Save API key information to specified file")),
       command_registry::BoolFlag("lock", T("Lock the API key when being created")),
       command_registry::BoolFlag("f, force", T("Force creation without confirmation"))});
}

errs::Result<> ServiceAPIKeyCreate::Run(command_registry::Context& context) {
  using i18n::T;
  if (context.NArg() != 2) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = CheckAccountAndIAMRequirement(*config_); !met) return met;

  models::APIKey request;
  request.Name = context.Args()[0];
  request.Description = context.String("description");
  const std::string typedService = context.Args()[1];
  // Built before the request is moved away below, so the final message can still name the key.
  const text::Map data{{"APIKeyName", terminal::EntityNameColor(request.Name)},
                       {"ServiceID", terminal::EntityNameColor(typedService)},
                       {"UserEmail", terminal::EntityNameColor(config_->UserEmail())}};
  ui_->Say(T("Creating API key {{.APIKeyName}} of service {{.ServiceID}} as {{.UserEmail}}...", data));
  auto serviceID = service_id::AttemptToGetServiceIDByNameOrUUID(*ui_, *serviceIDRepo_, *config_, typedService,
                                                                 context.Bool("force"));
  if (!serviceID) return errs::Fail(serviceID.error());
  // A key is bound by CRN, which is why the typed name or UUID must be resolved first.
  request.BoundTo = serviceID->CRN;

  // Read before Create, so an error in this option ends the command while no key has been made.
  auto file = KeyFileOption(context);
  if (!file) return errs::Fail(file.error());
  // The lock choice travels with the creation instead of needing a second request. The request is
  // moved from and must not be read afterwards.
  auto created = apiKeyRepo_->Create(std::move(request), context.Bool("lock"));
  if (!created) return errs::Fail(created.error());
  ui_->Ok();
  ui_->Say(T("Service API key {{.APIKeyName}} is created", data));
  // The key exists by now, so an error returned from here does not mean that creation failed.
  return DeliverNewAPIKey(*ui_, *created, *file, true);
}

std::shared_ptr<ServiceAPIKeyCreate> NewServiceAPIKeyCreate(terminal::UI& ui,
                                                            std::shared_ptr<core_config::ReadWriter> config,
                                                            std::shared_ptr<api::APIKeyRepository> apiKeyRepo,
                                                            std::shared_ptr<api::ServiceIDRepository> serviceIDRepo) {
  return std::make_shared<ServiceAPIKeyCreate>(ui, std::move(config), std::move(apiKeyRepo), std::move(serviceIDRepo));
}

}  // namespace commands::iam::service_api_key
