// The plug-in's help command.
#include "plugins/dravine/commands/dv/help.hpp"

#include "cliapp/app.hpp"
#include "errors/errors.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::dv {
namespace {

// All arguments joined by blanks, less every "[" and "]" at the very start and end.
std::string namedCommand(const std::vector<std::string>& args) {
  std::string joined;
  for (const auto& arg : args) joined += (joined.empty() ? "" : " ") + arg;
  const size_t first = joined.find_first_not_of("[]");
  if (first == std::string::npos) return "";
  return joined.substr(first, joined.find_last_not_of("[]") - first + 1);
}

// The application help of `app`, printed as if `app` were the running application.
void showAppHelp(cliapp::App app) {
  cliapp::Context context(app, cliapp::FlagSet(), nullptr);
  cliapp::ShowAppHelp(context);
}

}  // namespace

errs::Result<> HelpCommand::Run(cliapp::Context& ctx) const {
  const auto& args = ctx.Args();
  const cliapp::App& app = ctx.App();
  if (args.empty()) {
    cliapp::ShowAppHelp(ctx);
    return {};
  }
  if (args.size() == 1) {
    for (const auto& command : app.Commands) {
      if (!command.HasName(args[0])) continue;
      if (!command.HasSubcommands()) {
        (void)cliapp::ShowCommandHelp(ctx, args[0]);
        return {};
      }
      cliapp::App group = app;
      group.Name = app.Name + " " + command.Name;
      group.Usage = command.Description;
      group.Commands = command.AllSubcommands();
      showAppHelp(std::move(group));
      return {};
    }
  } else {
    for (const auto& command : app.Commands) {
      if (!command.HasName(args[0])) continue;
      for (const auto& sub : command.AllSubcommands()) {
        if (!sub.HasName(args[1])) continue;
        cliapp::App one = app;
        one.Commands = {sub};
        cliapp::Context context(one, cliapp::FlagSet(), nullptr);
        (void)cliapp::ShowCommandHelp(context, args[1]);
        return {};
      }
    }
  }
  return errs::Fail(::errors::NewExitError(
      1, i18n::T("'{{.Command}}' is not a registered command. See '{{.App}} help'.",
                 text::Map{{"Command", namedCommand(args)}, {"App", app.Name}})));
}

}  // namespace dravine::dv
