// Command records, help template and action exit mapping shared by the built-in plug-ins.
#include "plugins/common/help.hpp"
#include "terminal/color.hpp"
#include "trace/trace.hpp"

#include "cliapp/exit.hpp"
#include "cliapp/help.hpp"
#include "errors/exit.hpp"

namespace plugincommon {
namespace {

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

}  // namespace

std::string CommandHelpTemplate(const TranslateFunc& translate) {
  const text::Value none;
  return translate("NAME:", none) + "\n{{.Name}} - {{.Usage}}{{with .ShortName}}\n" + translate("ALIAS:", none) +
         "\n   {{.}}{{end}}\n\n" + translate("USAGE:", none) + "\n   {{.Description}}\n{{with .Flags}}\n" +
         translate("OPTIONS:", none) + "\n{{range .}}   {{.}}\n{{end}}{{end}}\n";
}

std::string commandUsage(std::string_view usage, std::string_view ns, const plugin::PluginContext* context) {
  std::string out(usage);
  const std::string by = context != nullptr ? context->CLIName() + " " + std::string(ns)
                                            : "${COMMAND_NAME} " + std::string(ns);
  replaceAll(out, "${BINARY_NAME}", by);
  return out;
}

jsonrec::List<plugin::Flag> convertToPluginFlags(std::span<const FlagSpec> flags, const TranslateFunc& T) {
  std::vector<plugin::Flag> out;
  out.reserve(flags.size());
  for (const auto& flag : flags) {
    out.push_back(plugin::Flag{.Name = std::string(flag.Name),
                               .Description = T(flag.Usage, text::Value()),
                               .HasValue = false,
                               .Hidden = false});
  }
  return out;
}

std::vector<cliapp::Flag> FrameworkFlags(std::span<const FlagSpec> flags, const TranslateFunc& T) {
  std::vector<cliapp::Flag> out;
  out.reserve(flags.size());
  for (const auto& flag : flags) {
    std::string name(flag.Name);
    std::string usage = T(flag.Usage, text::Value());
    if (flag.TakesValue) {
      out.emplace_back(cliapp::StringFlag{.Name = std::move(name), .Usage = std::move(usage)});
    } else {
      out.emplace_back(cliapp::BoolFlag{.Name = std::move(name), .Usage = std::move(usage)});
    }
  }
  return out;
}

std::string RecordUsage(const CommandSpec& spec, const TranslateFunc& T) {
  if (spec.UsageNote.empty()) return std::string(spec.Usage);
  return T(spec.UsageNote, text::Value()) + "\n\n" + std::string(spec.Usage);
}

plugin::Command PublishedCommand(const CommandSpec& spec, const TranslateFunc& T) {
  std::vector<std::string> aliases(spec.Aliases.begin(), spec.Aliases.end());
  return plugin::Command{.Namespace = std::string(spec.Namespace),
                         .Name = std::string(spec.Name),
                         .Aliases = std::move(aliases),
                         .Description = T(spec.Description, text::Value()),
                         .Usage = commandUsage(RecordUsage(spec, T), spec.Namespace, nullptr),
                         .Flags = convertToPluginFlags(spec.Flags, T)};
}

void FinishAction(const std::optional<errs::Error>& err, const std::string& incorrectUsage, terminal::UI& ui,
                  cliapp::Context& ctx) {
  if (!err) return;
  if (errors::DecideExit(*err).Kind == errors::ExitKind::Usage) {
    ui.Failed(incorrectUsage);
    (void)cliapp::ShowSubcommandHelp(ctx);
  } else {
    ui.Failed(err->Text());
  }
  cliapp::Exit(errors::PluginChildExitCode(*err));
}

std::vector<std::string> SpecNamespaces(std::span<const CommandSpec> specs) {
  std::vector<std::string> namespaces;
  for (const auto& spec : specs) {
    if (std::find(namespaces.begin(), namespaces.end(), spec.Namespace) == namespaces.end()) {
      namespaces.emplace_back(spec.Namespace);
    }
  }
  return namespaces;
}

plugin::PluginMetadata PublishedMetadata(plugin::PluginMetadata header, std::span<const CommandSpec> specs,
                                         const TranslateFunc& T) {
  std::vector<plugin::Command> commands;
  for (const auto& spec : specs) commands.push_back(PublishedCommand(spec, T));
  header.Commands = std::move(commands);
  return header;
}

std::shared_ptr<terminal::UI> StartChild(const plugin::PluginContext& context, const TranslateFunc& T) {
  trace::SetLogger(trace::NewLogger(context.Trace()));
  terminal::SetColorEnabledSetting(context.ColorEnabled());
  terminal::InitColorSupport();
  cliapp::CommandHelpTemplate() = CommandHelpTemplate(T);
  return terminal::NewStdUI();
}

}  // namespace plugincommon
