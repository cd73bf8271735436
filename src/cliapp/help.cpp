// Help rendering: template data of applications and commands, the default templates and printer, and the
// help, version and completion output.
#include "cliapp/help.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "cliapp/app.hpp"
#include "cliapp/tabwriter.hpp"
#include "common/platform/environment.hpp"
#include "common/text/template.hpp"
#include "errors/errors.hpp"

namespace cliapp {
namespace {

text::List stringList(const std::vector<std::string>& items) { return text::List(items.begin(), items.end()); }

text::Value flagList(const std::vector<Flag>& flags, bool visibleOnly) {
  text::List out;
  for (const auto& f : flags) {
    if (!visibleOnly || !FlagHidden(f)) out.emplace_back(FlagString(f));
  }
  return out;
}

text::Value flagDetails(const std::vector<Flag>& flags) {
  text::List out;
  for (const auto& f : flags) {
    if (!FlagHidden(f)) out.emplace_back(text::Map{{"Name", FlagName(f)}, {"Usage", FlagUsage(f)}});
  }
  return out;
}

void addFlagData(text::Map& m, const std::vector<Flag>& flags) {
  m["Flags"] = flagList(flags, false);
  m["VisibleFlags"] = flagList(flags, true);
  m["VisibleFlagDetails"] = flagDetails(flags);
}

text::Value commandValue(const Command& c, std::shared_ptr<const void> keep = nullptr);

using Keep = std::shared_ptr<const void>;

// A part of `c`'s record made by `make` when looked at; `keep` as for commandValue. Without a `keep`
// the maker's capture fits in the function object itself.
text::Value deferredPart(const Command& c, const Keep& keep, text::Value (*make)(const Command&, const Keep&)) {
  if (keep == nullptr) return text::Value::Deferred([&c, make] { return make(c, nullptr); });
  return text::Value::Deferred([&c, keep, make] { return make(c, keep); });
}

text::Value subcommandsValue(const Command& c, const Keep& keep) {
  text::List subs;
  if (c.LoadSubcommands) {
    auto made = std::make_shared<const std::vector<Command>>(c.LoadSubcommands());
    for (const auto& s : *made) subs.push_back(commandValue(s, made));
  } else {
    for (const auto& s : c.Subcommands) subs.push_back(commandValue(s, keep));
  }
  return text::Value(std::move(subs));
}

// `keep` holds what `c` lives in when the framework made it for the template.
text::Value commandValue(const Command& c, std::shared_ptr<const void> keep) {
  // A listing makes one of these per command: the entries go in at the end in key order, built in place.
  text::Map m;
  const auto add = [&m](std::string_view key, text::Value value) { m.emplace_hint(m.end(), key, std::move(value)); };
  add("Aliases", stringList(c.Aliases));
  add("ArgsUsage", c.ArgsUsage);
  add("Category", c.Category);
  add("Description", c.Description);
  // A listing of commands shows none of their options: each command's option texts are made when looked at.
  add("Flags", deferredPart(c, keep, [](const Command& cmd, const Keep&) { return flagList(cmd.Flags, false); }));
  add("FullName", c.FullName());
  add("HelpName", c.HelpName);
  add("Hidden", c.Hidden);
  add("Name", c.Name);
  add("Names", stringList(c.Names()));
  add("ShortName", c.ShortName);
  // Help of one level shows no deeper level: the command tree below is made only when looked at.
  add("Subcommands", deferredPart(c, keep, subcommandsValue));
  add("Usage", c.Usage);
  add("UsageText", c.UsageText);
  add("VisibleFlagDetails",
      deferredPart(c, keep, [](const Command& cmd, const Keep&) { return flagDetails(cmd.Flags); }));
  add("VisibleFlags", deferredPart(c, keep, [](const Command& cmd, const Keep&) { return flagList(cmd.Flags, true); }));
  return text::Value(std::move(m));
}

errs::Result<text::Value> join(std::span<const text::Value> args) {
  if (args.size() != 2 || args[0].kind() != text::Value::Kind::List ||
      args[1].kind() != text::Value::Kind::String) {
    return errs::Fail("join: wants a list of texts and a separator");
  }
  std::string out;
  bool first = true;
  for (const auto& item : args[0].AsList()) {
    if (item.kind() != text::Value::Kind::String) return errs::Fail("join: wants a list of texts");
    if (!first) out += args[1].AsString();
    out += item.AsString();
    first = false;
  }
  return text::Value(out);
}

void printTo(std::ostream& out, const std::string& templ, const HelpData& data) {
  const HelpPrinterFunc printer = HelpPrinter();
  printer(out, templ, data);
}

void helpAction(Context& ctx, bool subcommand, errs::Result<>& result) {
  if (!ctx.Args().empty()) {
    result = ShowCommandHelp(ctx, ctx.Args().front());
  } else if (subcommand) {
    result = ShowSubcommandHelp(ctx);
  } else {
    ShowAppHelp(ctx);
  }
}

Command makeHelpCommand(bool subcommand) {
  return Command{
      .Name = "help",
      .Aliases = {"h"},
      .Usage = "Shows a list of commands or help for one command",
      .ArgsUsage = "[command]",
      .Action =
          [subcommand](Context& ctx) {
            errs::Result<> result;
            helpAction(ctx, subcommand, result);
            return result;
          },
  };
}

}  // namespace

HelpData AppHelpData(const App& app) { return AppHelpData(app, app.Commands); }

HelpData AppHelpData(const App& app, const std::vector<Command>& commands) {
  text::Map m{
      {"Name", app.Name},
      {"HelpName", app.HelpName.empty() ? app.Name : app.HelpName},
      {"Usage", app.Usage},
      {"UsageText", app.UsageText},
      {"ArgsUsage", app.ArgsUsage},
      {"Version", app.Version},
      {"Description", app.Description},
      {"HideHelp", app.HideHelp},
      {"HideVersion", app.HideVersion},
  };
  text::List values;
  text::List visible;
  std::map<std::string, text::List> categories;
  for (const auto& c : commands) {
    // A hidden command's record is made only when a template looks at the whole list.
    if (c.Hidden) {
      values.push_back(text::Value::Deferred([&c] { return commandValue(c); }));
      continue;
    }
    values.push_back(commandValue(c));
    visible.push_back(values.back());
    categories[c.Category].push_back(values.back());
  }
  text::List visibleCategories;
  for (auto& [name, list] : categories) {
    visibleCategories.emplace_back(text::Map{{"Name", name}, {"VisibleCommands", std::move(list)}});
  }
  m["Commands"] = std::move(values);
  m["VisibleCommands"] = std::move(visible);
  m["VisibleCategories"] = std::move(visibleCategories);
  addFlagData(m, app.Flags);
  return HelpData{.Value = std::move(m), .AppRecord = &app};
}

HelpData CommandHelpData(const Command& command) {
  return HelpData{.Value = commandValue(command), .CommandRecord = &command};
}

void PrintHelp(std::ostream& out, const std::string& templ, const HelpData& data) {
  auto parsed = text::Template::Parse("help", templ, text::FuncMap{{"join", join}});
  if (!parsed) {
    if (platform::GetEnv("CLI_TEMPLATE_ERROR_DEBUG")) {
      *ErrWriter() << "CLI TEMPLATE ERROR: " << parsed.error().Text() << '\n';
    }
    return;
  }
  auto rendered = parsed->Execute(data.Value);
  if (!rendered) {
    if (platform::GetEnv("CLI_TEMPLATE_ERROR_DEBUG")) {
      *ErrWriter() << "CLI TEMPLATE ERROR: " << rendered.error().Text() << '\n';
    }
    return;
  }
  out << AlignColumns(*rendered, 1, 2, ' ');
}

HelpPrinterFunc& HelpPrinter() {
  static HelpPrinterFunc printer = PrintHelp;
  return printer;
}

std::string& AppHelpTemplate() {
  static std::string templ =
      "NAME:\n"
      "   {{.Name}}{{if .Usage}} - {{.Usage}}{{end}}\n"
      "\n"
      "USAGE:\n"
      "   {{if .UsageText}}{{.UsageText}}{{else}}{{.HelpName}} {{if .VisibleFlags}}[global options]{{end}}"
      "{{if .Commands}} command [command options]{{end}} {{if .ArgsUsage}}{{.ArgsUsage}}{{else}}[arguments...]"
      "{{end}}{{end}}{{if .Version}}{{if not .HideVersion}}\n"
      "\n"
      "VERSION:\n"
      "   {{.Version}}{{end}}{{end}}{{if .Description}}\n"
      "\n"
      "DESCRIPTION:\n"
      "   {{.Description}}{{end}}{{if .VisibleCommands}}\n"
      "\n"
      "COMMANDS:{{range .VisibleCategories}}{{if .Name}}\n"
      "   {{.Name}}:{{end}}{{range .VisibleCommands}}\n"
      "     {{join .Names \", \"}}\t{{.Usage}}{{end}}{{end}}{{end}}{{if .VisibleFlags}}\n"
      "\n"
      "GLOBAL OPTIONS:{{range .VisibleFlags}}\n"
      "   {{.}}{{end}}{{end}}\n";
  return templ;
}

std::string& CommandHelpTemplate() {
  static std::string templ =
      "NAME:\n"
      "   {{.HelpName}} - {{.Usage}}\n"
      "\n"
      "USAGE:\n"
      "   {{if .UsageText}}{{.UsageText}}{{else}}{{.HelpName}}{{if .VisibleFlags}} [command options]{{end}} "
      "{{if .ArgsUsage}}{{.ArgsUsage}}{{else}}[arguments...]{{end}}{{end}}{{if .Category}}\n"
      "\n"
      "CATEGORY:\n"
      "   {{.Category}}{{end}}{{if .Description}}\n"
      "\n"
      "DESCRIPTION:\n"
      "   {{.Description}}{{end}}{{if .VisibleFlags}}\n"
      "\n"
      "OPTIONS:\n"
      "   {{range .VisibleFlags}}{{.}}\n"
      "   {{end}}{{end}}\n";
  return templ;
}

std::string& SubcommandHelpTemplate() {
  static std::string templ =
      "NAME:\n"
      "   {{.HelpName}} - {{if .Description}}{{.Description}}{{else}}{{.Usage}}{{end}}\n"
      "\n"
      "USAGE:\n"
      "   {{if .UsageText}}{{.UsageText}}{{else}}{{.HelpName}} command{{if .VisibleFlags}} [command options]"
      "{{end}} {{if .ArgsUsage}}{{.ArgsUsage}}{{else}}[arguments...]{{end}}{{end}}\n"
      "\n"
      "COMMANDS:{{range .VisibleCategories}}{{if .Name}}\n"
      "   {{.Name}}:{{end}}{{range .VisibleCommands}}\n"
      "     {{join .Names \", \"}}\t{{.Usage}}{{end}}\n"
      "{{end}}{{if .VisibleFlags}}\n"
      "OPTIONS:\n"
      "   {{range .VisibleFlags}}{{.}}\n"
      "   {{end}}{{end}}\n";
  return templ;
}

void ShowAppHelp(Context& ctx) { printTo(ctx.App().Out(), AppHelpTemplate(), AppHelpData(ctx.App())); }

errs::Result<> ShowCommandHelp(Context& ctx, const std::string& command) {
  App& app = ctx.App();
  if (command.empty()) {
    printTo(app.Out(), SubcommandHelpTemplate(), AppHelpData(app));
    return {};
  }
  for (const auto& c : app.Commands) {
    if (c.HasName(command)) {
      printTo(app.Out(), CommandHelpTemplate(), CommandHelpData(c));
      return {};
    }
  }
  if (!app.CommandNotFound) return errs::Fail(errors::NewExitError(3, "No help topic for '" + command + "'"));
  const CommandNotFoundFunc handler = app.CommandNotFound;
  handler(ctx, command);
  return {};
}

errs::Result<> ShowSubcommandHelp(Context& ctx) { return ShowCommandHelp(ctx, ctx.Command().Name); }

void ShowVersion(Context& ctx) { ctx.App().Out() << ctx.App().Name << " version " << ctx.App().Version << '\n'; }

void ShowCompletions(Context& ctx) {
  const BashCompleteFunc complete = ctx.App().BashComplete;
  if (complete) {
    complete(ctx);
  } else {
    DefaultAppComplete(ctx);
  }
}

void DefaultAppComplete(Context& ctx) {
  for (const auto& c : ctx.App().Commands) {
    if (c.Hidden) continue;
    for (const auto& name : c.Names()) ctx.App().Out() << name << '\n';
  }
}

const Command& HelpCommand() {
  static const Command command = makeHelpCommand(false);
  return command;
}

const Command& HelpSubcommand() {
  static const Command command = makeHelpCommand(true);
  return command;
}

}  // namespace cliapp
