// Help of the application framework: the replaceable templates and printer, the data the templates see,
// and the help, version and completion output.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"

namespace cliapp {

struct App;
struct Command;
class Context;

/// What a help template is rendered with, and the record it was made of (exactly one is set).
///
/// An application gives: Name, HelpName, Usage, UsageText, ArgsUsage, Version, Description, Commands and
/// VisibleCommands (command records), VisibleCategories ({Name, VisibleCommands}, sorted by name),
/// Flags and VisibleFlags (each flag's help line), VisibleFlagDetails ({Name, Usage}), HideHelp,
/// HideVersion. A command gives: Name, ShortName, Aliases, Names, HelpName, FullName, Usage, UsageText,
/// ArgsUsage, Description, Category, Hidden, Flags, VisibleFlags, VisibleFlagDetails, Subcommands (made when
/// first looked at, from the records, which must outlive the data).
struct HelpData {
  text::Value Value{};
  const App* AppRecord = nullptr;
  const Command* CommandRecord = nullptr;
};

HelpData AppHelpData(const App& app);
/// The same over `commands` in place of the application's own, which stay unread.
HelpData AppHelpData(const App& app, const std::vector<Command>& commands);
HelpData CommandHelpData(const Command& command);

/// Renders `templ` (with the function "join") over the data and writes it with tab-separated cells
/// aligned into columns. The default printer; a template that does not run prints nothing.
void PrintHelp(std::ostream& out, const std::string& templ, const HelpData& data);

using HelpPrinterFunc = std::function<void(std::ostream& out, const std::string& templ, const HelpData& data)>;

/// The process-wide help settings; replace them by assigning to the references.
HelpPrinterFunc& HelpPrinter();
std::string& AppHelpTemplate();
std::string& CommandHelpTemplate();
std::string& SubcommandHelpTemplate();

/// The application help of the context's application.
void ShowAppHelp(Context& ctx);
/// The help of the named command of the context's application; "" gives the sub-application help.
/// An unknown name goes to the application's not-found handler, or without one fails with exit code 3.
errs::Result<> ShowCommandHelp(Context& ctx, const std::string& command);
/// The help of the context's running command, or the sub-application help in an application context.
errs::Result<> ShowSubcommandHelp(Context& ctx);
/// "<name> version <version>".
void ShowVersion(Context& ctx);
/// The application's completion words.
void ShowCompletions(Context& ctx);
/// The default completion: each name of every visible command on a line of its own.
void DefaultAppComplete(Context& ctx);

/// The framework's help commands ("help", alias "h"): the application's and the one of a sub-application.
const Command& HelpCommand();
const Command& HelpSubcommand();

}  // namespace cliapp
