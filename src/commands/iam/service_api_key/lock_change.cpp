// The shared run of the service API key lock and unlock commands.
#include "commands/iam/service_api_key/lock_change.hpp"

#include "commands/iam/api_key_change.hpp"
#include "commands/iam/requirement.hpp"
#include "commands/iam/service_api_key/helper.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_api_key {

// Locks or unlocks one service API key, with the direction and the texts taken from the
// LockChange. The typed arguments are read first, so the question can be asked without any lookup.
// Messages show the typed texts, while the request uses the UUID that the lookup found.
errs::Result<> RunLockChange(terminal::UI& ui, const core_config::ReadWriter& config, api::APIKeyRepository& apiKeyRepo,
                             api::ServiceIDRepository& serviceIDRepo, command_registry::Context& context,
                             const LockChange& change) {
  if (context.NArg() != 2) return errs::Fail(errors::ErrInvalidUsage());
  const bool force = context.Bool("force");
  const std::string typedKey = context.Args()[0];
  const std::string typedService = context.Args()[1];
  // The typed key appears under two names because the question uses NameOrUUID and the later
  // messages APIKeyNameOrUUID.
  const text::Map data{{"NameOrUUID", terminal::EntityNameColor(typedKey)},
                       {"APIKeyNameOrUUID", terminal::EntityNameColor(typedKey)},
                       {"serviceIDNameOrUUID", terminal::EntityNameColor(typedService)},
                       {"UserEmail", terminal::EntityNameColor(config.UserEmail())}};
  auto goAhead = commands::iam::ConfirmKeyChange(ui, force, change.questionMsg, change.cancelledMsg, data);
  if (!goAhead) return errs::Fail(goAhead.error());
  // A refusal is not an error: the command ends successfully and nothing is requested.
  if (!*goAhead) return {};
  if (auto met = CheckAccountAndIAMRequirement(config); !met) return met;
  auto key = AttemptToGetAPIKeyByNameOrUuidUnderServiceID(ui, apiKeyRepo, serviceIDRepo, config, typedKey, typedService,
                                                          force);
  if (!key) return errs::Fail(key.error());
  // With lock true, a key already locked stops here; with lock false, the same key goes on to
  // Unlock.
  if (key->Locked == change.lock) {
    ui.Say(i18n::T(change.alreadyMsg, data));
    return {};
  }
  ui.Say(i18n::T(change.progressMsg, data));
  if (auto done = change.lock ? apiKeyRepo.Lock(key->UUID) : apiKeyRepo.Unlock(key->UUID); !done) return done;
  ui.Ok();
  ui.Say(i18n::T(change.doneMsg, data));
  return {};
}

}  // namespace commands::iam::service_api_key
