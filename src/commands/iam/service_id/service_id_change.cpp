// The shared run of the deleting, locking and unlocking service ID commands.
#include "commands/iam/service_id/service_id_change.hpp"

#include "commands/iam/requirement.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_id {

errs::Result<> RunServiceIDChange(terminal::UI& ui, const core_config::ReadWriter& config,
                                  api::ServiceIDRepository& repo, command_registry::Context& context,
                                  const ServiceIDChange& change) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = CheckAccountAndIAMRequirement(config); !met) return met;

  const bool force = context.Bool("force");
  const std::string typed = context.Args()[0];
  auto found = AttemptToGetServiceIDByNameOrUUID(ui, repo, config, typed, force);
  if (!found) return errs::Fail(found.error());

  const std::string typedColored = terminal::EntityNameColor(typed);
  const text::Map data{{"NameorID", typedColored},
                       {"NameOrUuid", typedColored},
                       {"NAME", terminal::EntityNameColor(found->Name)},
                       {"UUID", terminal::EntityNameColor(found->UUID)},
                       {"UserEmail", terminal::EntityNameColor(config.UserEmail())}};
  if (change.skipWhenLocked && found->Locked == *change.skipWhenLocked) {
    ui.Say(i18n::T(change.alreadyMsg, data));
    return {};
  }
  if (change.progressBeforeQuestion) ui.Say(i18n::T(change.progressMsg, data));
  if (!force) {
    auto yes = ui.ConfirmWithDefault(false, "%s", {i18n::T(change.questionMsg, data)});
    if (!yes) return errs::Fail(yes.error());
    if (!*yes) {
      ui.Warn("%s", {i18n::T(change.cancelledMsg, data)});
      return {};
    }
  }
  if (!change.progressBeforeQuestion) ui.Say(i18n::T(change.progressMsg, data));
  if (auto done = change.request(repo, found->UUID); !done) return done;
  ui.Ok();
  ui.Say(i18n::T(change.doneMsg, data));
  return {};
}

}  // namespace commands::iam::service_id
