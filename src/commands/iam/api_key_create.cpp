// The "iam api-key-create" command.
#include "commands/iam/api_key_file.hpp"
#include "commands/iam/api_keys.hpp"
#include "commands/requirements.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam {

command_registry::CommandMetadata APIKeyCreate::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn(
      "iam", "api-key-create", T("Create a new platform API key"),
      T("${COMMAND_NAME} iam api-key-create NAME [-d DESCRIPTION] [--file FILE] [--lock]"),
      {command_registry::StringFlag("d", T("Description of the API key")),
       command_registry::StringFlag("file", T("Save API key information to specified file")),
       command_registry::BoolFlag("lock", T("Lock the API key when being created"))});
}

errs::Result<> APIKeyCreate::Run(command_registry::Context& context) {
  using i18n::T;
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = Requirements{.HasIAMToken = true}.Check(*config_); !met) return met;

  models::APIKey request;
  request.Name = context.Args()[0];
  request.Description = context.String("d");
  request.BoundTo = "self";
  const text::Map data{{"APIKeyName", terminal::EntityNameColor(request.Name)},
                       {"UserEmail", terminal::EntityNameColor(config_->UserEmail())}};
  ui_->Say(T("Creating API key {{.APIKeyName}} as {{.UserEmail}}...", data));

  auto file = KeyFileOption(context);
  if (!file) return errs::Fail(file.error());
  auto created = apiKeyRepo_->Create(std::move(request), context.Bool("lock"));
  if (!created) return errs::Fail(created.error());
  ui_->Ok();
  ui_->Say(T("API key {{.APIKeyName}} was created", data));
  return DeliverNewAPIKey(*ui_, *created, *file, false);
}

std::shared_ptr<APIKeyCreate> NewAPIKeyCreate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                              std::shared_ptr<api::APIKeyRepository> apiKeyRepo) {
  return std::make_shared<APIKeyCreate>(ui, std::move(config), std::move(apiKeyRepo));
}

}  // namespace commands::iam
