// The target summary that ends `target` and `login`, and the account and user texts it shows.
#pragma once

#include <string>
#include <string_view>

#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands {

/// The client's name as typed, a blank and `words`, in the command colour.
std::string commandHint(std::string_view words);

/// Prints the endpoint, region, user and targets as a two-column table, then a hint when the user is
/// not logged in or no Cloud Foundry org and space are targeted. Only reads the configuration.
void showConfiguration(terminal::UI& ui, const core_config::ReadWriter& config);

/// "name (GUID)", or "name (GUID) <-> linked id" with a linked infrastructure account; empty without a GUID.
std::string accountDisplayText(const std::string& name, const std::string& guid, const std::string& linkedID);

/// The user's e-mail; on a dedicated cloud with an identity token, both the public and the UAA identity.
std::string userDisplayText(const core_config::Repository& config);

}  // namespace commands
