// The `dv cdn` commands: content delivery accounts, their origin pull mappings and their content.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/dravine/managers/cdn.hpp"
#include "terminal/ui.hpp"

namespace dravine::cdn {

#define TC_CDN_COMMAND(Name)                                \
  struct Name {                                             \
    std::shared_ptr<terminal::UI> UI;                       \
    std::shared_ptr<managers::CDNManager> CDNManager;       \
    errs::Result<> Run(cliapp::Context& ctx) const;         \
  };
TC_CDN_COMMAND(ListCommand)
TC_CDN_COMMAND(DetailCommand)
TC_CDN_COMMAND(OptionsCommand)
TC_CDN_COMMAND(CancelCommand)
TC_CDN_COMMAND(AddOriginCommand)
TC_CDN_COMMAND(ListOriginCommand)
TC_CDN_COMMAND(RemoveOriginCommand)
/// Sends the URLs five at a time; when a later group fails, the URLs already done are reported.
TC_CDN_COMMAND(LoadCommand)
TC_CDN_COMMAND(PurgeCommand)
#undef TC_CDN_COMMAND

struct OrderCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::CDNManager> CDNManager;
  std::shared_ptr<plugin::PluginContext> Context;
  errs::Result<> Run(cliapp::Context& ctx) const;
};

}  // namespace dravine::cdn
