// The shared run of the deleting, locking and unlocking API key commands.
#include "commands/iam/api_key_change.hpp"

#include "commands/iam/api_key_helper.hpp"
#include "commands/requirements.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam {

errs::Result<bool> ConfirmKeyChange(terminal::UI& ui, bool force, std::string_view questionMsg,
                                    std::string_view cancelledMsg, const text::Map& data) {
  if (force) return true;
  auto yes = ui.ConfirmWithDefault(false, "%s", {i18n::T(questionMsg, data)});
  if (!yes) return errs::Fail(yes.error());
  if (!*yes) ui.Warn("%s", {i18n::T(cancelledMsg, data)});
  return *yes;
}

errs::Result<> RunAPIKeyChange(terminal::UI& ui, const core_config::ReadWriter& config, api::APIKeyRepository& repo,
                               command_registry::Context& context, const APIKeyChange& change) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = Requirements{.HasIAMToken = true}.Check(config); !met) return met;

  const bool force = context.Bool("force");
  const std::string typed = context.Args()[0];
  auto key = attemptToFindAPIKeyByNameOrUUID(ui, repo, typed, force);
  if (!key) return errs::Fail(key.error());

  const std::string typedColored = terminal::EntityNameColor(typed);
  const text::Map data{{"name", terminal::EntityNameColor(key->Name)},
                       {"UUID", terminal::EntityNameColor(key->UUID)},
                       {"NameorID", typedColored},
                       {"APIKeyNameorUUID", typedColored},
                       {"APIKeyNameOrUUID", typedColored},
                       {"UserEmail", terminal::EntityNameColor(config.UserEmail())}};
  auto goAhead = ConfirmKeyChange(ui, force, change.questionMsg, change.cancelledMsg, data);
  if (!goAhead) return errs::Fail(goAhead.error());
  if (!*goAhead) return {};
  if (change.skipWhenLocked && key->Locked == *change.skipWhenLocked) {
    ui.Say(i18n::T(change.alreadyMsg, data));
    return {};
  }
  ui.Say(i18n::T(change.progressMsg, data));
  if (auto done = change.request(repo, key->UUID); !done) return done;
  ui.Ok();
  ui.Say(i18n::T(change.doneMsg, data));
  return {};
}

}  // namespace commands::iam
