// Help templates, the client's help printer and the help commands.
#include "cli/help.hpp"

#include <cstdlib>
#include <sstream>
#include <string_view>

#include "cliapp/app.hpp"
#include "common/platform/environment.hpp"
#include "i18n/i18n.hpp"
#include "veltric/env.hpp"

namespace cli {
namespace {

using i18n::T;

std::string padRight(std::string_view s, size_t width) {
  std::string out(s);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

// The list of visible commands: each line three blanks, the names, a tab, a blank and the description.
constexpr std::string_view kCommandList =
    "\n   {{range .VisibleCommands}}{{join .Names \", \"}}\t {{.Description}}\n   {{end}}\n";

std::string enterForMore() {
  return T("Enter '{{.CmdHelp}}' for more information about a command.",
           text::Map{{"CmdHelp", "{{.Name}} help [command]"}});
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

// Without an argument `noArgument` prints; a namespace argument prints the namespace help; any other
// name prints that command's help (or the not-found failure).
errs::Result<> helpAction(cliapp::Context& ctx, void (*noArgument)(cliapp::Context&)) {
  if (ctx.Args().empty()) {
    noArgument(ctx);
    return {};
  }
  const std::string& first = ctx.Args().front();
  for (const auto& c : ctx.App().Commands) {
    if (!c.HasName(first) || !c.HasSubcommands()) continue;
    cliapp::App ns;
    ns.Name = ctx.App().Name + " " + c.Name;
    ns.Usage = c.Description;
    ns.Commands = c.AllSubcommands();
    ns.Writer = ctx.App().Writer;
    const cliapp::HelpPrinterFunc printer = cliapp::HelpPrinter();
    printer(ns.Out(), cliapp::SubcommandHelpTemplate(), cliapp::AppHelpData(ns));
    return {};
  }
  (void)cliapp::ShowCommandHelp(ctx, first);
  return {};
}

// The help of the namespace whose sub-application runs the context.
void showNamespaceHelp(cliapp::Context& ctx) {
  cliapp::App ns;
  ns.Name = ctx.App().Name;
  ns.Usage = ctx.App().Description;
  ns.Writer = ctx.App().Writer;
  const cliapp::HelpPrinterFunc printer = cliapp::HelpPrinter();
  // The sub-application's commands are listed where they are, not copied.
  printer(ns.Out(), cliapp::SubcommandHelpTemplate(), cliapp::AppHelpData(ns, ctx.App().Commands));
}

}  // namespace

std::string AppHelpTemplate() {
  struct EnvLine {
    std::string_view example;
    std::string description;
  };
  const EnvLine envs[] = {
      {"TALVANECLOUD_COLOR=false", T("Do not colorize output")},
      {"TALVANECLOUD_ANALYTICS=false", T("Do not collect usage statistics for analytics")},
      {"TALVANECLOUD_VERSION_CHECK=false", T("Do not check latest version for update")},
      {"TALVANECLOUD_HTTP_TIMEOUT=5", T("A time limit for HTTP requests")},
      {"TALVANECLOUD_API_KEY=api_key_value", T("API Key used for login")},
      {"TALVANECLOUD_TRACE=true", T("Print API request diagnostics to stdout")},
      {"TALVANECLOUD_TRACE=path/to/trace.log", T("Append API request diagnostics to a log file")},
      {"TALVANECLOUD_HOME=path/to/dir", T("Path to config directory")},
  };
  std::string out = T("NAME:") + "\n   {{.Name}} - {{.Usage}}\n\n";
  out += T("USAGE:") +
         "\n   [environment variables] {{.Name}} [global options] command [arguments...] [command options]\n\n";
  out += T("VERSION:") + "\n   {{.Version}}\n\n";
  out += T("COMMANDS:") + std::string(kCommandList);
  out += enterForMore() + "\n\n";
  out += T("ENVIRONMENT VARIABLES:");
  for (const auto& env : envs) out += "\n   " + padRight(env.example, 41) + env.description;
  out += "\n\n";
  out += T("GLOBAL OPTIONS:");
  out += "\n   " + padRight("--version, -v", 35) + T("Print the version");
  out += "\n   " + padRight("--help, -h", 35) + T("Show help");
  out += "\n\n";
  return out;
}

std::string CommandHelpTemplate() {
  return T("NAME:") + "\n\t{{.Name}}{{range .Aliases}}, {{.}}{{end}} - {{.Description}}\n\n" + T("USAGE:") +
         "\n   {{.Usage}}\n" + "{{if .VisibleFlags}}\n" + T("OPTIONS:") +
         "\n{{range .VisibleFlags}}   {{.}}\n{{end}}{{end}}" + "\n";
}

std::string SubcommandHelpTemplate() {
  return T("NAME:") + "\n   {{.Name}} - {{.Usage}}\n" + T("USAGE:") +
         "\n   {{.Name}} command [arguments...] [command options]\n" + "{{if .Commands}}\n" + T("COMMANDS:") +
         std::string(kCommandList) + enterForMore() + "{{end}}" + "\n\n";
}

std::string DocCommandHelpTemplate() {
  return "## veltric NAMESPACE {{.Name}}\n"
         "{: #veltric_NAMESPACE_{{.Name}}}\n"
         "{{.Description}}\n"
         "\n"
         "```\n"
         "{{.Usage}}\n"
         "```\n"
         "\n"
         "<strong>Prerequisites</strong>: None\n"
         "\n"
         "<strong>Command Options</strong>:\n"
         "<dl>\n"
         "{{range .VisibleFlagDetails}}  <dt>{{.Name}}</dt>\n"
         "  <dd>{{.Usage}}</dd>\n"
         "{{end}}</dl>\n"
         "\n"
         "<strong>Examples</strong>:\n";
}

void initHelp() {
  cliapp::AppHelpTemplate() = AppHelpTemplate();
  cliapp::CommandHelpTemplate() =
      platform::GetEnv("VT_GEN_DOC") ? DocCommandHelpTemplate() : CommandHelpTemplate();
  cliapp::SubcommandHelpTemplate() = SubcommandHelpTemplate();
  const cliapp::HelpPrinterFunc previous = cliapp::HelpPrinter();
  cliapp::HelpPrinter() = [previous](std::ostream& out, const std::string& templ, const cliapp::HelpData& data) {
    std::ostringstream buffer;
    previous(buffer, templ, data);
    std::string rendered = buffer.str();
    const std::string client = veltric::ClientName();
    if (data.AppRecord != nullptr) replaceAll(rendered, "${COMMAND_FULL_NAME}", client + " " + data.AppRecord->Name);
    if (data.CommandRecord != nullptr) {
      replaceAll(rendered, "${COMMAND_FULL_NAME}", client + " " + data.CommandRecord->FullName());
    }
    replaceAll(rendered, "${COMMAND_NAME}", client);
    out << rendered;
  };
}

const cliapp::Command& getAppHelpCommand() {
  static const cliapp::Command command{
      .Name = "help",
      .Aliases = {"h"},
      .Usage = "${COMMAND_NAME} help [COMMAND]",
      .Description = T("Show help"),
      .Action = [](cliapp::Context& ctx) { return helpAction(ctx, cliapp::ShowAppHelp); },
  };
  return command;
}

const cliapp::Command& getHelpCommand() {
  static const cliapp::Command command{
      .Name = "help",
      .Aliases = {"h"},
      .Description = T("Show help"),
      .Action = [](cliapp::Context& ctx) { return helpAction(ctx, showNamespaceHelp); },
  };
  return command;
}

}  // namespace cli
