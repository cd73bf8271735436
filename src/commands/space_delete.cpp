// The delete step of a Cloud Foundry space.
#include "commands/space_delete.hpp"

#include "commands/util/util.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands {

using i18n::T;

errs::Result<> DeleteSpaceInOrg(terminal::UI& ui, const core_config::Repository& config,
                                cloudcontroller::SpaceRepository& spaces, const std::string& orgGUID,
                                const std::string& orgName, const std::string& name, bool force,
                                const std::function<void(const std::string& guid)>& deleted) {
  if (!force) {
    auto yes = util::ConfirmDelete(ui, T("Really delete the space {{.Space}}?", text::Map{{"Space", name}}));
    if (!yes) return errs::Fail(yes.error());
    if (!*yes) return {};
  }
  ui.Say(T("Deleting space {{.Space}} in org {{.Org}} as {{.User}}...",
           text::Map{{"Space", terminal::EntityNameColor(name)},
                     {"Org", terminal::EntityNameColor(orgName)},
                     {"User", terminal::EntityNameColor(config.UserEmail())}}));
  auto space = spaces.FindByNameInOrg(orgGUID, name);
  if (!space) {
    if (!space.error().Is<errors::ModelNotFoundError>()) return errs::Fail(space.error());
    ui.Say(T("Space {{.Space}} does not exist.", text::Map{{"Space", name}}));
    ui.Ok();
    return {};
  }
  if (auto removed = spaces.DeleteSpace(space->GUID, true); !removed) return removed;
  deleted(space->GUID);
  ui.Ok();
  return {};
}

}  // namespace commands
