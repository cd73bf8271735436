// Decisions several commands share: the targeted environment, and the one sleeper of the waits.
#pragma once

#include <chrono>
#include <functional>

#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "terminal/ui.hpp"
#include "plugins/kerrow/api/api.hpp"
#include "plugins/kerrow/api/resources/resources.hpp"
#include "plugins/kerrow/models/models.hpp"

namespace kerrow::commands::util {

/// The first environment whose Cloud Foundry API endpoint is the targeted one (exact text).
/// ErrTargetedKerrowInfo when the list cannot be read, nothing matches, or no endpoint is targeted.
errs::Result<models::EnvInfo> GetCurrentKerrow(api::CFAdminRepository& repository, const plugin::PluginContext& context);

/// Whether the id names a "region" entry of the global catalog; a failed read is false.
bool IsPublicRegion(api::ResourceCatalogRepository& repository, const std::string& id);

/// "alias" for a platform service (label holding "talvanecloud" or tag "talvanecloud-platform"), else "local".
std::string GetServiceType(const resources::ServiceResource& service);

/// The source column of a marketplace service: "Talvane Catalog" or "Local Marketplace", translated.
std::string GetSource(const resources::ServiceResource& service);

bool hasTag(std::string_view tag, const std::vector<std::string>& tags);

/// The account's user with that login; "User ... is not found under current account ..." when none.
errs::Result<models::AccountUser> GetAccountUser(const std::string& accountID, const std::string& userName,
                                                 api::AccountRepository& repository);

/// Asks "Enter a number [1..n]:" until a whole number from 1 to n is given; the number, or the
/// prompt's error (such as the end of the input).
errs::Result<int64_t> ChooseNumber(terminal::UI& ui, int64_t n);

/// The waits of the polling commands; tests replace it.
using Sleeper = std::function<void(std::chrono::seconds)>;
Sleeper& sleeper();

}  // namespace kerrow::commands::util
