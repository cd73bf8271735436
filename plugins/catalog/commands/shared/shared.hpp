// The prerequisite checks of the catalog commands; they read the context only.
#pragma once

#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"

namespace catalog::shared {

/// An API endpoint must be set.
errs::Result<> checkAPIEndpoint(const plugin::PluginContext& context);
/// The endpoint, a login, and an IAM token from it.
errs::Result<> CheckLogin(const plugin::PluginContext& context);
/// The endpoint, and a cloud that has the catalog service ("veltric" or "staging").
errs::Result<> CheckResourceCatalogService(const plugin::PluginContext& context);

}  // namespace catalog::shared
