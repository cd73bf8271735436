// The client's help: its three help templates, the documentation form, the help printer that fills in
// the client's name, and the help commands of the application and of each namespace.
#pragma once

#include <string>

#include "cliapp/command.hpp"

namespace cli {

/// The templates, with their headings translated at the call.
std::string AppHelpTemplate();
std::string CommandHelpTemplate();
std::string SubcommandHelpTemplate();
/// The Markdown form of the command help, used when VT_GEN_DOC is present in the environment.
std::string DocCommandHelpTemplate();

/// Installs the templates in the framework and wraps its current help printer with one that replaces
/// "${COMMAND_FULL_NAME}" and "${COMMAND_NAME}".
void initHelp();

/// The application's help command and the namespace help command ("help", alias "h"); made once.
const cliapp::Command& getAppHelpCommand();
const cliapp::Command& getHelpCommand();

}  // namespace cli
