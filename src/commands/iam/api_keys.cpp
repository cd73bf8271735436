// The "iam api-keys" command.
#include "commands/iam/api_keys.hpp"

#include "commands/requirements.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace commands::iam {

command_registry::CommandMetadata APIKeys::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn("iam", "api-keys", T("List all platform API keys"),
                                      T("${COMMAND_NAME} iam api-keys [--uuid]"),
                                      {command_registry::BoolFlag("uuid", T("Show UUID of the API key"))});
}

errs::Result<> APIKeys::Run(command_registry::Context& context) {
  using i18n::T;
  if (context.NArg() != 0) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = Requirements{.HasIAMToken = true}.Check(*config_); !met) return met;

  ui_->Say(T("Retrieving all API keys..."));
  const bool uuidFirst = context.Bool("uuid");
  std::vector<std::string> headers{T("Name"), T("Description"), T("Created At"), T("Last Updated"), T("Locked")};
  if (uuidFirst) {
    headers.insert(headers.begin(), "UUID");
  } else {
    headers.push_back(T("UUID"));
  }
  // Only the table's cells are kept while the pages arrive.
  auto table = ui_->Table(headers);
  auto listed = apiKeyRepo_->ForEach("self", [&](const models::APIKey& key) {
    std::vector<std::string> row{key.Name, key.Description, key.CreatedAt, key.ModifiedAt,
                                 key.Locked ? "true" : "false"};
    row.insert(uuidFirst ? row.begin() : row.end(), key.UUID);
    table->Add(row);
  });
  if (!listed) return errs::Fail(listed.error());
  if (!*listed) table = ui_->Table(std::move(headers));  // no keys
  ui_->Ok();
  table->Print();
  return {};
}

std::shared_ptr<APIKeys> NewAPIKeys(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                    std::shared_ptr<api::APIKeyRepository> apiKeyRepo) {
  return std::make_shared<APIKeys>(ui, std::move(config), std::move(apiKeyRepo));
}

}  // namespace commands::iam
