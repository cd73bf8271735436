// Command records of a built-in plug-in as constant data, their published form and their framework form,
// the 8-piece command help template, and the exit mapping of a command action.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cliapp/context.hpp"
#include "cliapp/flag.hpp"
#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "plugin/plugin.hpp"
#include "plugin/plugin_context.hpp"
#include "terminal/ui.hpp"

namespace plugincommon {

using TranslateFunc = std::function<std::string(std::string_view id, const text::Value& values)>;

/// One option of a command record: the declared name ("p, parent"), its help text (an id of the
/// plug-in's catalogue) and whether it takes a value.
struct FlagSpec {
  std::string_view Name;
  std::string_view Usage;
  bool TakesValue = false;
};

/// One command record: texts as written (the description is an id of the catalogue, the usage is not
/// translated and may hold "${BINARY_NAME}").
struct CommandSpec {
  std::string_view Namespace;
  std::string_view Name;
  std::string_view Description;
  std::string_view Usage;
  std::span<const FlagSpec> Flags;
  /// Other names of the command.
  std::span<const std::string_view> Aliases = {};
  /// An explanation (an id of the catalogue) put before the usage, with an empty line between.
  std::string_view UsageNote = {};
};

/// The usage text of a record as written: the translated note, an empty line, then the usage.
std::string RecordUsage(const CommandSpec& spec, const TranslateFunc& T);

/// NAME, the one-line usage, ALIAS (only for a command with a short name), USAGE with the usage text,
/// OPTIONS (only with options); headings through T.
std::string CommandHelpTemplate(const TranslateFunc& T);

/// The usage with every "${BINARY_NAME}" replaced: with a context by its client name, a blank and the
/// namespace; without one by "${COMMAND_NAME} " and the namespace.
std::string commandUsage(std::string_view usage, std::string_view ns, const plugin::PluginContext* context);

/// The published flags: declared names as written, help texts through T, none taking a value (the
/// core hands the command line on unchanged), none hidden.
jsonrec::List<plugin::Flag> convertToPluginFlags(std::span<const FlagSpec> flags, const TranslateFunc& T);

/// The framework's options of the records: text options and switches, help texts through T.
std::vector<cliapp::Flag> FrameworkFlags(std::span<const FlagSpec> flags, const TranslateFunc& T);

/// The published command of a record (its aliases, not hidden).
plugin::Command PublishedCommand(const CommandSpec& spec, const TranslateFunc& T);
/// A plug-in's whole metadata: its header with every record published through T.
plugin::PluginMetadata PublishedMetadata(plugin::PluginMetadata header, std::span<const CommandSpec> specs,
                                         const TranslateFunc& T);
/// What a plug-in's child sets up before its application runs: the trace logger, the colour setting and
/// the command help template; returns the standard UI.
std::shared_ptr<terminal::UI> StartChild(const plugin::PluginContext& context, const TranslateFunc& T);
/// The distinct namespaces of the records, in first-seen order, without making any command.
std::vector<std::string> SpecNamespaces(std::span<const CommandSpec> specs);

/// The end of a command action. No error: returns. A usage error (errors::ExitKind::Usage): "FAILED"
/// with `incorrectUsage` and the running command's help. Any other error: "FAILED" with its text. The
/// code is errors::PluginChildExitCode's.
void FinishAction(const std::optional<errs::Error>& err, const std::string& incorrectUsage, terminal::UI& ui,
                  cliapp::Context& ctx);

}  // namespace plugincommon
