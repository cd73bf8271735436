// The delete step of a Cloud Foundry space, shared by the account and kerrow trees' `space-delete`.
#pragma once

#include <functional>
#include <string>

#include "api/cf/cloudcontroller/cloudcontroller.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands {

/// Unless forced, asks "Really delete the space NAME?" (a no ends here, after the cancel warning); says
/// "Deleting space NAME in org ORG as USER..."; finds the space by name in the organisation (when it does
/// not exist: "Space NAME does not exist." and OK; any other failure is returned); deletes it with
/// everything in it; hands its GUID to `deleted` (the caller forgets a targeted space there); then OK.
errs::Result<> DeleteSpaceInOrg(terminal::UI& ui, const core_config::Repository& config,
                                cloudcontroller::SpaceRepository& spaces, const std::string& orgGUID,
                                const std::string& orgName, const std::string& name, bool force,
                                const std::function<void(const std::string& guid)>& deleted);

}  // namespace commands
