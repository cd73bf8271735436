// The client version check after "api" and "login": tells the user when the platform needs a newer
// client or a newer one exists, and offers to install it.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "api/cli_info.hpp"
#include "cli_installer/cli_installer.hpp"
#include "common/errs/errs.hpp"
#include "common/rest/rest.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/info.hpp"
#include "terminal/ui.hpp"

namespace commands {

/// Errors only from the update question or the installer; every other problem is a warning.
errs::Result<> CheckCLIVersion(std::shared_ptr<core_config::ReadWriter> config, terminal::UI& ui,
                               api::CLIInfoRepository& repo);

/// The client information and the newest release record.
errs::Result<std::pair<models::CLIInfo, cli_installer::CLI>> getCLIInfoAndLatestCLI(
    const core_config::ReadWriter& config, api::CLIInfoRepository& repo);

/// The release record at `page` + "/versions/latest".
errs::Result<cli_installer::CLI> getLatestCLI(const std::string& page, const rest::Client& client);

}  // namespace commands
