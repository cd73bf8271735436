// The action table: one action per command type of the plug-in, under its action key.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "cliapp/command.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "infra/session/session.hpp"
#include "plugin/plugin_context.hpp"
#include "terminal/ui.hpp"

namespace dravine {

/// Every action key of the records with its action: the fourteen managers are made once on the one
/// session and shared by every entry that uses them. A command not built yet answers with an exit
/// error, code 2, naming the command.
ActionTable GetCommandAcionBindings(std::shared_ptr<plugin::PluginContext> context, std::shared_ptr<terminal::UI> ui,
                                    std::shared_ptr<session::Session> session);

/// The UI, the context and one instance of each manager, all on the session.
frame::Deps NewDeps(std::shared_ptr<plugin::PluginContext> context, std::shared_ptr<terminal::UI> ui,
                    const std::shared_ptr<session::Session>& session);

/// The table over the given dependencies: each entry makes its command from them when it runs.
ActionTable BindActions(const frame::Deps& deps);

/// The action of a key whose command is not built yet.
cliapp::ActionFunc emptySlot(const std::string& key);

}  // namespace dravine
