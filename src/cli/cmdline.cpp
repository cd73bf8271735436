// Dispatch of one command line.
#include "cli/cmdline.hpp"

#include <chrono>
#include <sstream>

#include "analytics/analytics.hpp"
#include "cf_executor/cf_executor.hpp"
#include "cli/app.hpp"
#include "cliapp/exit.hpp"
#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "errors/exit.hpp"

namespace cli {

namespace {

bool isQuietWord(const std::string& word) {
  return word == "-q" || word == "--q" || word == "--quiet" || word == "-quiet";
}

// The canonical words of what the parser found: the command's namespace and name, or the namespace's
// parent path and name.
std::string canonicalName(const command_registry::Namespace* ns, const command_registry::Command* command) {
  if (command != nullptr) {
    const auto metadata = command->GetMetadata();
    return metadata.Namespace + " " + metadata.Name;
  }
  if (ns != nullptr && !ns->Name.empty()) return ns->ParentName + " " + ns->Name;
  return "";
}

}  // namespace

PluginCommandRunner::~PluginCommandRunner() = default;

bool requestCompletion(const std::vector<std::string>& args) {
  for (const auto& arg : args) {
    if (arg == "--generate-bash-completion" || arg == "-generate-bash-completion") return true;
  }
  return false;
}

Cmdline::Cmdline(terminal::UI& ui, std::shared_ptr<core_config::Repository> coreConfig,
                 std::shared_ptr<CoreCommandRunner> coreCommandRunner,
                 std::shared_ptr<PluginCommandRunner> pluginCommandRunner,
                 std::shared_ptr<command_registry::CommandRegistry> reg, NeedStores needStores)
    : ui_(&ui),
      coreConfig_(std::move(coreConfig)),
      coreCommandRunner_(std::move(coreCommandRunner)),
      pluginCommandRunner_(std::move(pluginCommandRunner)),
      reg_(std::move(reg)),
      needStores_(std::move(needStores)) {}

errs::Result<> Cmdline::LoadCoreCommands(CoreFactory& factory) {
  factory_ = &factory;
  return factory.LoadCoreCommands(*reg_);
}

errs::Result<> Cmdline::LoadPluginCommands(const plugin::PluginMetadata& metadata, bool builtin) {
  return reg_->LoadFromPlugin(metadata, builtin);
}

errs::Result<> Cmdline::LoadPluginCommandsLazily(const std::vector<std::string>& hosts,
                                                 const plugin::PluginMetadata& metadata,
                                                 std::function<std::vector<plugin::Command>()> commands,
                                                 command_registry::NamespaceCommandsFunc namespaceCommands) {
  return reg_->LoadFromPluginLazily(metadata, std::move(commands), true, hosts, std::move(namespaceCommands));
}

errs::Result<> Cmdline::Run(const std::vector<std::string>& args) {
  if (requestCompletion(args)) return runApp(args, true);

  std::vector<std::string> words;
  if (args.size() >= 2 && isQuietWord(args[1])) {
    cf_executor::DisableVerbose();
    words.assign(args.begin() + 2, args.end());
  } else if (!args.empty()) {
    words.assign(args.begin() + 1, args.end());
  }

  auto [ns, command, rest] = reg_->Parse(words);

  std::vector<std::string> canonical{args.empty() ? std::string() : args.front()};
  for (auto& word : text::Fields(canonicalName(ns.get(), command.get()))) canonical.push_back(std::move(word));
  canonical.insert(canonical.end(), rest.begin(), rest.end());

  const bool defaultRun =
      command == nullptr && ns != nullptr && ns->DefaultRun && !rest.empty() && rest.front() != "help" && rest.front() != "h";
  if (command == nullptr && !defaultRun) return runApp(canonical);
  if (needStores_) {
    if (auto usable = needStores_(); !usable) return usable;
  }
  if (defaultRun) return ns->DefaultRun(rest);
  if (command->GetMetadata().Plugin != nullptr) return pluginCommandRunner_->Run(*command, rest);
  if (dynamic_cast<command_registry::NonRunnableCommand*>(command.get()) != nullptr) {
    return runTree(std::vector<std::string>(canonical.begin() + 1, canonical.end()));
  }
  return runApp(canonical);
}

errs::Result<> Cmdline::runApp(const std::vector<std::string>& args, bool everyChild) {
  auto reported = std::make_shared<std::optional<errs::Error>>();
  cliapp::OsExiter() = [reported](int code) { *reported = errors::NewExitError(code, ""); };

  cliapp::App app = newApp(*ui_, *reg_, *coreCommandRunner_, everyChild);
  auto result = app.Run(args);
  if (!result && !*reported) {
    // A command line refused without going through the exit hook still is wrong usage, never a success.
    if (const std::string text = result.error().Text(); !text.empty()) ui_->Failed("%v", {text});
    *reported = errors::NewExitError(errors::kUsageExitCode, "");
  }
  if (*reported) return errs::Fail(**reported);
  return {};
}

std::string Cmdline::withoutRootName(std::string path) const {
  if (const std::string rootName = treeRoot_->Name(); path.starts_with(rootName)) path.erase(0, rootName.size());
  return path;
}

errs::Result<> Cmdline::runTree(const std::vector<std::string>& args) {
  const auto started = std::chrono::system_clock::now();
  if (treeRoot_ == nullptr && factory_ != nullptr) treeRoot_ = factory_->TreeRootCommand();
  treeRoot_->SetArgs(args);
  auto [selected, err] = treeRoot_->ExecuteC();

  // The usage record carries the code the run ends with, so a failure never counts as a success.
  int exitCode = 0;
  errs::Result<> result;
  if (err) {
    const auto kind = errors::DecideExit(*err).Kind;
    exitCode = errors::CoreExitCode(*err);
    if (kind == errors::ExitKind::OwnCode) {
      result = errs::Fail(*err);
    } else {
      ui_->Failed("%v", {err->Text()});
      if (kind == errors::ExitKind::Usage) {
        // The help application gets the root's name as its program name, then the parent's words.
        cmdtree::Command* parent = selected->Parent() != nullptr ? selected->Parent() : selected;
        std::vector<std::string> helpArgs{treeRoot_->Name()};
        for (auto& word : text::Fields(withoutRootName(parent->CommandPath()))) helpArgs.push_back(std::move(word));
        helpArgs.push_back("help");
        if (parent != selected) helpArgs.push_back(selected->Name());
        (void)newApp(*ui_, *reg_, *coreCommandRunner_).Run(helpArgs);
      }
      result = errs::Fail(errors::NewExitError(exitCode, ""));
    }
  }

  analytics::Command record;
  record.Name = std::string(text::Trim(withoutRootName(selected->CommandPath())));
  selected->Flags().Visit([&](cmdtree::Flag& flag) { record.WithOptions.push_back(flag.Name); });
  record.Started = started;
  record.Finished = std::chrono::system_clock::now();
  record.ExitCode = exitCode;
  analytics::NewCommandReporter(coreConfig_).Send(record);
  return result;
}

}  // namespace cli
