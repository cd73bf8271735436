// The `dv vs` commands other than the dedicated-host ones: one record per command with the UI, the
// managers it calls and, where its messages name the client, the plug-in context. Each Run takes the
// parsed command line once and returns an exit error or nothing.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "infra/datatypes/records/container.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/dravine/managers/dns.hpp"
#include "plugins/dravine/managers/image.hpp"
#include "plugins/dravine/managers/virtualserver.hpp"
#include "terminal/ui.hpp"

namespace dravine::vs {

using VirtualServerManagerPtr = std::shared_ptr<managers::VirtualServerManager>;

// The power actions: one identifier, a question unless forced (not `ready`), one manager call.
struct PauseCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct ResumeCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct PowerOnCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct PowerOffCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct RebootCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
/// Asks the reboot question and reports the reboot; only its failure says rescue.
struct RescueCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
/// Waits up to --wait seconds for the server; "Not ready: " and the reason is a success too.
struct ReadyCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// A server the service does not know ends with exit code 0 and the not-found text.
struct CancelCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct ReloadCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  std::shared_ptr<plugin::PluginContext> Context;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
/// The operating system's user names and passwords, as the service returns them.
struct CredentialsCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// Orders one server from options, a template file, a liked server or six questions; or writes the
/// template (--export) or has it checked (--test).
struct CreateCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  std::shared_ptr<managers::ImageManager> ImageManager;
  std::shared_ptr<plugin::PluginContext> Context;
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// `dv vs options`: the creation options, grouped into one Name/Value table.
struct CreateOptionsCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
/// The rows of `dv vs options`, in print order: name, then the values joined by ",".
std::vector<std::pair<std::string, std::string>> CreateOptionRows(
    const datatypes::Container_Virtual_Guest_Configuration& options);

struct ListCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct DetailCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// Each change on its own: successes printed as they come, the failures joined into one exit error.
struct EditCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct CaptureCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
struct UpgradeCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};
/// A, PTR and AAAA records of the server, each synchronised whatever happened to the one before.
struct DnsSyncCommand {
  std::shared_ptr<terminal::UI> UI;
  VirtualServerManagerPtr VirtualServerManager;
  std::shared_ptr<managers::DNSManager> DNSManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
};

}  // namespace dravine::vs
