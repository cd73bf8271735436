// The command-line application of one run: built afresh from the command registry, it runs core
// commands, prints every help text, answers shell completion and reports unregistered commands.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/core_command_runner.hpp"
#include "cliapp/app.hpp"
#include "command_registry/command.hpp"
#include "command_registry/namespace.hpp"
#include "command_registry/registry.hpp"
#include "terminal/ui.hpp"
#include "veltric/env.hpp"

namespace cli {

/// A new application over the registry (initHelp first). Core commands run through `runner`; the
/// application writes to the UI's Writer and reports unregistered words through the UI. The UI and the
/// runner must outlive the application. Hidden children still unmade are left out unless `everyChild`: a
/// command line the registry parsed had every word it names looked up, which made it; one it did not parse
/// (a completion request) needs every child.
cliapp::App newApp(terminal::UI& ui, const command_registry::CommandRegistry& registry, CoreCommandRunner& runner,
                   bool everyChild = false);

/// True for a command line that only asks for the version: one word, a spelling of the version flag.
bool IsVersionRequest(const std::vector<std::string>& args);

/// The application that answers a version request: the version line of newApp's application, without
/// the commands and help texts that line never shows.
cliapp::App newVersionApp(terminal::UI& ui);

/// The framework commands of one namespace level: core commands, core namespaces and placeholders in
/// registration order, then plug-in commands and namespaces by name.
std::vector<cliapp::Command> getCommands(const command_registry::Namespace& ns, CoreCommandRunner& runner,
                                         bool everyChild = false);

/// The framework command of one registry command; its action runs the command through `runner`.
cliapp::Command getCommand(const std::shared_ptr<command_registry::Command>& command, CoreCommandRunner& runner);
/// The same, from the metadata the command declared at registration.
cliapp::Command getCommand(const std::shared_ptr<command_registry::Command>& command,
                           const command_registry::CommandMetadata& metadata, CoreCommandRunner& runner);

/// The unregistered-command handler: prints the failure naming the word and the application, then calls
/// the framework's exit hook with 2.
cliapp::CommandNotFoundFunc unregisteredCommandHandler(terminal::UI& ui);

}  // namespace cli
