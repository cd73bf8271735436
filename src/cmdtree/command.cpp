// The command tree: paths, sub-command look-up, option sets and the execution of one argument list.
#include "cmdtree/command.hpp"

#include <algorithm>
#include <iostream>

#include "cmdtree/values.hpp"
#include "common/text/strconv.hpp"

namespace cmdtree {

bool& EnableCommandSorting() {
  static bool sorting = true;
  return sorting;
}

Command::Command() : flags_(std::make_shared<FlagSet>()), pflags_(std::make_shared<FlagSet>()) {}

std::string Command::Name() const { return Use.substr(0, Use.find(' ')); }

bool Command::HasAlias(std::string_view name) const {
  return std::find(Aliases.begin(), Aliases.end(), name) != Aliases.end();
}

std::string Command::NameAndAliases() const {
  std::string out = Name();
  for (const auto& a : Aliases) out += ", " + a;
  return out;
}

std::string Command::CommandPath() const {
  if (parent_ != nullptr) return parent_->CommandPath() + " " + Name();
  return Name();
}

std::string Command::UseLine() {
  std::string line = parent_ != nullptr ? parent_->CommandPath() + " " + Use : Use;
  if (MergedFlags().HasAvailableFlags() && line.find("[flags]") == std::string::npos) line += " [flags]";
  return line;
}

Command* Command::Root() {
  Command* c = this;
  while (c->parent_ != nullptr) c = c->parent_;
  return c;
}

void Command::AddCommand(std::shared_ptr<Command> command) {
  command->parent_ = this;
  commandsMaxNameLen_ = std::max(commandsMaxNameLen_, command->Name().size());
  commands_.push_back(std::move(command));
}

std::vector<Command*> Command::Commands() const {
  std::vector<Command*> out;
  for (const auto& c : commands_) out.push_back(c.get());
  if (EnableCommandSorting()) {
    std::stable_sort(out.begin(), out.end(), [](const Command* a, const Command* b) { return a->Name() < b->Name(); });
  }
  return out;
}

bool Command::HasAvailableSubCommands() const {
  return std::any_of(commands_.begin(), commands_.end(), [](const auto& c) { return c->IsAvailableCommand(); });
}

bool Command::IsAvailableCommand() const { return !Hidden && (Runnable() || HasAvailableSubCommands()); }

FlagSet& Command::MergedFlags() {
  flags_->AddFlagSet(*pflags_);
  for (Command* p = parent_; p != nullptr; p = p->parent_) flags_->AddFlagSet(*p->pflags_);
  return *flags_;
}

namespace {

FlagSet parentsPersistentFlags(const Command& c) {
  FlagSet parents;
  for (Command* p = c.Parent(); p != nullptr; p = p->Parent()) parents.AddFlagSet(p->PersistentFlags());
  return parents;
}

}  // namespace

FlagSet Command::LocalFlags() {
  const FlagSet& merged = MergedFlags();
  const FlagSet parents = parentsPersistentFlags(*this);
  FlagSet local;
  local.SortFlags = flags_->SortFlags;
  auto add = [&](const std::shared_ptr<Flag>& f) {
    if (local.Lookup(f->Name) == nullptr && parents.Lookup(f->Name) != f.get()) local.AddFlag(f);
  };
  for (const auto& f : merged.All()) add(f);
  for (const auto& f : pflags_->All()) add(f);
  return local;
}

FlagSet Command::InheritedFlags() {
  const FlagSet local = LocalFlags();
  FlagSet inherited;
  inherited.SortFlags = flags_->SortFlags;
  const FlagSet parents = parentsPersistentFlags(*this);
  for (const auto& f : parents.All()) {
    if (inherited.Lookup(f->Name) == nullptr && local.Lookup(f->Name) == nullptr) inherited.AddFlag(f);
  }
  return inherited;
}

std::ostream& Command::OutOrStdout() const {
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->out_ != nullptr) return *c->out_;
  }
  return std::cout;
}

std::ostream& Command::ErrOrStderr() const {
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->err_ != nullptr) return *c->err_;
  }
  return std::cerr;
}

Command::FlagErrorFunc Command::GetFlagErrorFunc() const {
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->flagErrorFunc_) return c->flagErrorFunc_;
  }
  return [](Command&, const errs::Error& err) { return err; };
}

Command* Command::findNext(std::string_view name) const {
  for (const auto& c : commands_) {
    if (c->Name() == name || c->HasAlias(name)) return c.get();
  }
  return nullptr;
}

// The words of `args` that are not options or option values.
std::vector<std::string> Command::stripFlags(const std::vector<std::string>& args) {
  const FlagSet& flags = MergedFlags();
  auto takesValue = [&](const Flag* f) { return f == nullptr || f->NoOptDefVal.empty(); };
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (s == "--") break;
    if (s.starts_with("--") && s.find('=') == std::string::npos) {
      if (takesValue(flags.Lookup(std::string_view(s).substr(2)))) ++i;
    } else if (s.size() == 2 && s[0] == '-' && s[1] != '-') {
      if (takesValue(flags.ShorthandLookup(std::string_view(s).substr(1)))) ++i;
    } else if (!s.empty() && s[0] != '-') {
      words.push_back(s);
    }
  }
  return words;
}

std::pair<Command*, std::vector<std::string>> Command::Find(const std::vector<std::string>& args) {
  Command* c = this;
  std::vector<std::string> rest = args;
  while (true) {
    const auto words = c->stripFlags(rest);
    if (words.empty()) break;
    Command* next = c->findNext(words.front());
    if (next == nullptr) break;
    rest.erase(std::find(rest.begin(), rest.end(), words.front()));
    c = next;
  }
  return {c, rest};
}

std::pair<Command*, std::optional<errs::Error>> Command::ExecuteC() {
  if (parent_ != nullptr) return Root()->ExecuteC();

  auto [cmd, flags] = Find(args_);
  if (!cmd->Args && cmd->HasSubCommands() && !cmd->HasParent()) {
    const auto words = cmd->stripFlags(flags);
    if (!words.empty()) {
      auto err = errs::New("unknown command " + text::Quote(words.front()) + " for " +
                           text::Quote(cmd->CommandPath()));
      if (!SilenceErrors) {
        ErrOrStderr() << "Error: " << err.Text() << "\n"
                      << "Run '" << cmd->CommandPath() << " --help' for usage.\n";
      }
      return {cmd, err};
    }
  }

  auto result = cmd->execute(flags);
  if (result) return {cmd, std::nullopt};
  if (result.error() == ErrHelp()) {
    cmd->OutOrStdout() << cmd->HelpString();
    return {cmd, std::nullopt};
  }
  if (!cmd->SilenceErrors && !SilenceErrors) ErrOrStderr() << "Error: " << result.error().Text() << "\n";
  if (!cmd->SilenceUsage && !SilenceUsage) ErrOrStderr() << cmd->UsageString() << "\n";
  return {cmd, result.error()};
}

namespace {

// Adds a boolean option of its own storage unless the name is taken; the shorthand only when free.
void addOwnBool(FlagSet& flags, const std::string& name, const std::string& shorthand, const std::string& usage) {
  if (flags.Lookup(name) != nullptr) return;
  flags.VarP(std::make_shared<BoolValue>(), name, flags.ShorthandLookup(shorthand) == nullptr ? shorthand : "",
             usage);
}

}  // namespace

errs::Result<> Command::execute(const std::vector<std::string>& args) {
  FlagSet& flags = MergedFlags();
  addOwnBool(flags, "help", "h", "help for " + (Name().empty() ? std::string("this command") : Name()));
  if (!Version.empty()) addOwnBool(flags, "version", "v", "version for " + Name());

  if (auto parsed = flags.Parse(args); !parsed) {
    if (parsed.error() == ErrHelp()) return parsed;
    return errs::Fail(GetFlagErrorFunc()(*this, parsed.error()));
  }
  if (flags.GetBool("help").value_or(false)) return errs::Fail(ErrHelp());
  if (!Version.empty() && flags.GetBool("version").value_or(false)) {
    OutOrStdout() << (Name().empty() ? "" : Name() + " ") << "version " << Version << "\n";
    return {};
  }
  if (!Runnable()) return errs::Fail(ErrHelp());

  const std::vector<std::string> positional = flags.Args();
  if (Args) {
    if (auto checked = Args(*this, positional); !checked) return checked;
  }
  for (Command* p = this; p != nullptr; p = p->parent_) {
    if (p->PersistentPreRunE) {
      if (auto pre = p->PersistentPreRunE(*this, positional); !pre) return pre;
      break;
    }
  }
  if (PreRunE) {
    if (auto pre = PreRunE(*this, positional); !pre) return pre;
  }
  return RunE(*this, positional);
}

}  // namespace cmdtree
