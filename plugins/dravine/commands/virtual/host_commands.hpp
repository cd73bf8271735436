// The dedicated-host commands of `dv vs`: `host-create` orders a host, `host-list` lists them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/dravine/managers/network.hpp"
#include "plugins/dravine/managers/virtualserver.hpp"
#include "terminal/ui.hpp"

namespace dravine::vs {

struct CreateHostCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::VirtualServerManager> VirtualServerManager;
  std::shared_ptr<managers::NetworkManager> NetworkManager;
  std::shared_ptr<plugin::PluginContext> Context;
  errs::Result<> Run(cliapp::Context& ctx) const;
};

struct ListHostCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::VirtualServerManager> VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// A signed 64-bit number whose base follows its prefix: "0x" or "0X" hexadecimal, another leading "0"
/// octal, else decimal; an optional sign first. Anything else, an overflow included, is 0.
std::int64_t HostNumberOption(std::string_view text);

}  // namespace dravine::vs
