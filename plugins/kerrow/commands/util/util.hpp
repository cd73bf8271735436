// Decisions several commands share: the targeted environment, and the one sleeper of the waits.
#pragma once

#include <chrono>
#include <functional>

#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "terminal/ui.hpp"
#include "plugins/kerrow/api/api.hpp"
#include "plugins/kerrow/models/models.hpp"

namespace kerrow::commands::util {

/// The first environment whose Cloud Foundry API endpoint is the targeted one (exact text).
/// ErrTargetedKerrowInfo when the list cannot be read, nothing matches, or no endpoint is targeted.
errs::Result<models::EnvInfo> GetCurrentKerrow(api::CFAdminRepository& repository, const plugin::PluginContext& context);

/// Asks "Enter a number [1..n]:" until a whole number from 1 to n is given; the number, or the
/// prompt's error (such as the end of the input).
errs::Result<int64_t> ChooseNumber(terminal::UI& ui, int64_t n);

/// The waits of the polling commands; tests replace it.
using Sleeper = std::function<void(std::chrono::seconds)>;
Sleeper& sleeper();

}  // namespace kerrow::commands::util
