// The plug-in object: metadata answer, the command application and the run.
#include "plugins/dravine/plugin/plugin.hpp"

#include <iostream>
#include <sstream>

#include "cliapp/exit.hpp"
#include "errors/exit.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/plugin/metadata.hpp"
#include "plugins/dravine/version/version.hpp"
#include "terminal/color.hpp"
#include "terminal/stream.hpp"
#include "trace/trace.hpp"

namespace dravine {
namespace {

using metadata::Text;

constexpr std::string_view kCommandName = "${COMMAND_NAME}";

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

cliapp::Flag frameworkFlag(const metadata::FlagRecord& flag) {
  std::string name(Text(flag.Name));
  std::string usage = i18n::T(Text(flag.Description));
  switch (flag.Kind) {
    case metadata::FlagKind::String:
      return cliapp::StringFlag{.Name = std::move(name), .Usage = std::move(usage), .Hidden = flag.Hidden};
    case metadata::FlagKind::Int:
      return cliapp::IntFlag{.Name = std::move(name), .Usage = std::move(usage), .Hidden = flag.Hidden};
    case metadata::FlagKind::Float:
      return cliapp::Float64Flag{.Name = std::move(name), .Usage = std::move(usage), .Hidden = flag.Hidden};
    case metadata::FlagKind::IntList:
      return cliapp::IntSliceFlag{.Name = std::move(name), .Usage = std::move(usage), .Hidden = flag.Hidden};
    case metadata::FlagKind::StringList:
      return cliapp::StringSliceFlag{.Name = std::move(name), .Usage = std::move(usage), .Hidden = flag.Hidden};
    case metadata::FlagKind::Bool:
      break;
  }
  return cliapp::BoolFlag{.Name = std::move(name), .Usage = std::move(usage), .Hidden = flag.Hidden};
}

// A fresh framework command of a record: name, usage (client's name in place), description, category
// and flags, nothing else.
cliapp::Command frameworkCommand(const metadata::CommandRecord& record, const std::string& cliName) {
  cliapp::Command c;
  c.Name = std::string(Text(record.Name));
  c.Usage = UsageOf(record);
  replaceAll(c.Usage, kCommandName, cliName);
  c.Description = DescriptionOf(record);
  c.Category = std::string(Text(record.Category));
  for (const auto& flag : metadata::Flags(record)) c.Flags.push_back(frameworkFlag(flag));
  return c;
}

std::vector<std::string> namespaceWords(const std::string& ns) {
  // Split at every blank: "" gives one empty word, as does each blank of a run.
  std::vector<std::string> words{""};
  for (char ch : ns) {
    if (ch == ' ') {
      words.emplace_back();
    } else {
      words.back() += ch;
    }
  }
  return words;
}

}  // namespace

constexpr std::string_view kPluginName = "dravine";

plugin::PluginMetadata DravinePlugin::GetMetadataWithoutCommands() {
  plugin::PluginMetadata metadata;
  metadata.Name = kPluginName;
  metadata.Version = version::PluginVersion;
  metadata.MinCliVersion = version::MinCliVersion;
  metadata.Namespaces = PluginNamespaces();
  return metadata;
}

std::vector<std::string> DravinePlugin::NameAndAliases() { return {std::string(kPluginName)}; }

errs::Result<> DravinePlugin::LoadMessages() { return i18n::Load(); }

plugin::PluginMetadata DravinePlugin::GetMetadata() {
  plugin::PluginMetadata metadata = GetMetadataWithoutCommands();
  metadata.Commands = GetPluginCommands(metadata::MetadataCommands());
  return metadata;
}

cliapp::App NewApp(const plugin::PluginContext& context, const cliapp::ActionFunc& action) {
  const std::string cliName = context.CLIName();
  cliapp::App app;
  app.Name = cliName + " dv";
  app.Usage = i18n::T("Manage Gen1 infrastructure services");
  app.Version = version::PluginVersionText;
  app.ReturnUsageErrors = true;
  app.Action = action;
  for (const auto& record : metadata::MetadataCommands()) {
    cliapp::Command c = frameworkCommand(record, cliName);
    if (record.SubcommandCount == 0) {
      c.Action = action;
    } else {
      c.HideHelp = true;  // the plug-in's help command serves; no framework help beside it
      // A group's commands, their texts translated, are made only when a run reaches the group.
      c.LoadSubcommands = [&record, cliName, action] {
        std::vector<cliapp::Command> subs;
        for (const auto& sub : metadata::Subcommands(record)) {
          subs.push_back(frameworkCommand(sub, cliName));
          subs.back().Action = action;
        }
        return subs;
      };
    }
    app.Commands.push_back(std::move(c));
  }
  return app;
}

std::string AppHelpTemplate() {
  return i18n::T("NAME:") +
         "\n"
         "   {{.Name}} - {{.Usage}}\n"
         "\n" +
         i18n::T("USAGE:") +
         "\n"
         "   {{.Name}} command [arguments...] [options...]\n"
         "\n" +
         i18n::T("COMMANDS:") +
         "\n"
         "{{range .VisibleCommands}}   {{.Name}}\t {{.Description}}\n{{end}}"
         "   \n" +
         i18n::T("Enter '{{.CmdHelp}}' for more information about a command.",
                 text::Map{{"CmdHelp", "{{.Name}} help [command]"}}) +
         "\n\n\n";
}

std::string CommandHelpTemplate() {
  return i18n::T("NAME:") +
         "\n"
         "   {{.Name}} - {{.Description}}\n"
         "{{if .ShortName}}" +
         i18n::T("ALIAS:") +
         "\n"
         "   {{.ShortName}}\n"
         "{{end}}"
         "\n" +
         i18n::T("USAGE:") +
         "\n"
         "   {{.Usage}}  \n"
         "{{if .VisibleFlags}}\n" +
         i18n::T("OPTIONS:") +
         "\n"
         "{{range .VisibleFlags}}   {{.}}\n{{end}}{{end}}"
         "\n";
}

std::string SubcommandHelpTemplate() {
  return i18n::T("NAME:") +
         "\n"
         "   {{.Name}} - {{.Usage}}\n"
         "   \n" +
         i18n::T("USAGE:") +
         "\n"
         "   {{.Name}} command [arguments...] [options...]\n"
         "{{if .VisibleCommands}}\n" +
         i18n::T("COMMANDS:") +
         "\n"
         "{{range .VisibleCommands}}   {{.Name}}\t {{.Description}}\n{{end}}"
         "   \n"
         "{{else}}\n{{end}}";
}

void initCustomizedHelp(const plugin::PluginContext& context) {
  cliapp::AppHelpTemplate() = AppHelpTemplate();
  cliapp::CommandHelpTemplate() = CommandHelpTemplate();
  cliapp::SubcommandHelpTemplate() = SubcommandHelpTemplate();
  cliapp::HelpPrinter() = [cliName = context.CLIName()](std::ostream& out, const std::string& templ,
                                                        const cliapp::HelpData& data) {
    std::ostringstream rendered;
    cliapp::PrintHelp(rendered, templ, data);
    std::string text = rendered.str();
    replaceAll(text, kCommandName, cliName);
    out << text;
  };
}

void DravinePlugin::Run(std::shared_ptr<plugin::PluginContext> context, const std::vector<std::string>& args) {
  try {
    trace::SetLogger(trace::NewLogger(context->Trace()));
    terminal::SetColorEnabledSetting(context->ColorEnabled());
    terminal::InitColorSupport();
    ui_ = terminal::NewStdUI();
    initCustomizedHelp(*context);
    cliapp::App app = NewApp(*context, GetCommandAction(context, ui_));
    std::vector<std::string> words = namespaceWords(context->CommandNamespace());
    words.insert(words.end(), args.begin(), args.end());
    // An error the framework has reported already (it asked for the exit code) is not reported again.
    if (auto result = app.Run(words); !result && !cliapp::RequestedExitCode()) {
      ui_->Failed(result.error().Text());
      cliapp::Exit(::errors::PluginChildExitCode(result.error()));
    }
  } catch (const std::exception& e) {
    // A fault anywhere below, the command included: its text on the standard output, exit code 1.
    terminal::Stdout() << e.what() << std::endl;
    cliapp::ExitFor(errs::New(e.what()));
  }
}

std::shared_ptr<plugin::Plugin> NewDravinePlugin() { return std::make_shared<DravinePlugin>(); }

std::optional<std::vector<plugin::Command>> NamespaceCommands(std::string_view path) {
  return GetNamespaceCommands(metadata::MetadataCommands(), path);
}

}  // namespace dravine
