// The command registry: adding namespaces and commands, mirroring the command tree and plug-ins, parsing.
#include "command_registry/registry.hpp"

#include "common/text/strings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace command_registry {

// Bulk loaders turn their sources into command and namespace records and pass them through two
// checked add methods, which find the parent from the root and refuse words already taken. Lazy
// loaders instead hang a closure on a namespace; when it runs, it feeds the same add methods and
// drops their failures. A namespace must therefore exist before anything is put into it or hung on
// it. The closures hold a plain pointer to the registry, so the registry must outlive any use of
// its namespaces that can still load. Parsing walks the same tree from the root.
CommandRegistry::~CommandRegistry() = default;

errs::Result<> CommandRegistry::LoadFromPluginLazily(const plugin::PluginMetadata& metadata,
                                                     std::function<std::vector<plugin::Command>()> commands,
                                                     bool builtin, const std::vector<std::string>& hosts,
                                                     NamespaceCommandsFunc namespaceCommands) {
  (void)hosts;
  (void)namespaceCommands;
  // The hosts and the per-namespace maker matter only for commands that wait, so this eager
  // default ignores them. It fills a copy because the caller's metadata is const.
  plugin::PluginMetadata whole = metadata;
  whole.Commands = commands();
  return LoadFromPlugin(whole, builtin);
}

errs::Result<> CommandRegistry::AddCommandFamily(std::string_view path, CommandFamily family) {
  (void)path;
  // Stops at the first refused command; the ones added before it stay in the registry.
  for (auto& command : family()) {
    if (auto added = AddCommand(std::move(command)); !added) return added;
  }
  return {};
}

errs::Result<> CommandRegistry::AddNamespaceFamily(std::string_view path, NamespaceFamily family) {
  (void)path;
  for (const auto& ns : family()) {
    if (auto added = AddNamespace(ns); !added) return added;
  }
  return {};
}

errs::Result<> CommandRegistry::LoadFromTreeOutline(std::vector<TreeNamespaceOutline> outline, TreeBranchFunc root) {
  (void)outline;
  // The local pointer keeps the tree alive while the loop uses the raw child pointers it hands
  // out.
  const auto tree = root("");
  for (const auto* child : tree->Commands()) {
    if (auto loaded = LoadFromTree(child); !loaded) return loaded;
  }
  return {};
}

TreeCommand::~TreeCommand() = default;

namespace {

// Matched exactly, case included. The plain word "help" is not among them because match() treats
// it as a command name and rewrites these spellings to it.
constexpr std::array<std::string_view, 4> kHelpWords{"--help", "-h", "--h", "-help"};

bool isHelpWord(std::string_view word) {
  return std::find(kHelpWords.begin(), kHelpWords.end(), word) != kHelpWords.end();
}

// With path "iam" and word "users" the message names 'iam users'; at the root, where the path is
// empty, it names the word alone, without a leading blank.
std::string alreadyExists(const std::string& path, const std::string& word) {
  return fmt::format("command registry: '{}' already exists", path.empty() ? word : path + " " + word);
}

// The registry command of one declared plug-in command.
std::shared_ptr<Command> pluginCommand(const std::shared_ptr<const Plugin>& owner, const plugin::Command& declared) {
  std::vector<Flag> flags;
  for (const auto& flag : declared.Flags) {
    // A hidden flag is left out altogether, so the registry's metadata does not show that it
    // exists.
    if (flag.Hidden) continue;
    flags.push_back(flag.HasValue ? StringFlag(flag.Name, flag.Description) : BoolFlag(flag.Name, flag.Description));
  }
  // The catch-all "*" is marked hidden even when the plug-in does not ask for it, since it is a
  // pattern and not a word to type. The command shares ownership of the plug-in record.
  return std::make_shared<NonRunnableCommand>(
      MetadataIn(declared.Namespace, declared.Name, declared.Description, declared.Usage, std::move(flags),
                 {.Aliases = declared.Aliases, .Hidden = declared.Hidden || declared.Name == "*", .Plugin = owner}));
}


}  // namespace

class commandRegistry : public CommandRegistry {
 public:
  // A null command counts as success and changes nothing. An empty namespace path means the root,
  // so such a command becomes a top-level one.
  errs::Result<> AddCommand(std::shared_ptr<command_registry::Command> command) override {
    if (command == nullptr) return {};
    CommandMetadata metadata = command->GetMetadata();
    if (metadata.Name.empty()) return errs::Fail("command registry: command name is blank or empty");
    auto ns = Namespace(metadata.Namespace);
    if (ns == nullptr) {
      return errs::Fail(fmt::format("command registry: namespace '{}' was not recognized", metadata.Namespace));
    }
    // The name and the aliases are all checked before anything is added, so a clash on the last
    // alias still leaves the namespace as it was.
    for (const auto& word : metadata.NameAndAliases()) {
      if (ns->hasChild(word)) return errs::Fail(alreadyExists(metadata.Namespace, word));
    }
    ns->AddSubCommand(std::move(command), std::move(metadata));
    return {};
  }

  // The parent must already be registered, so callers add outer namespaces before inner ones.
  // Inside this class the plain word Namespace means the look-up method, which is why the type is
  // written with its qualifier.
  errs::Result<> AddNamespace(const command_registry::Namespace& added) override {
    if (added.Name.empty()) return errs::Fail("command registry: namespace name is blank or empty");
    auto parent = Namespace(added.ParentName);
    if (parent == nullptr) {
      return errs::Fail(fmt::format("command registry: parent namespace '{}' was not recognized", added.ParentName));
    }
    for (const auto& word : added.NameAndAliases()) {
      if (parent->hasChild(word)) return errs::Fail(alreadyExists(added.ParentName, word));
    }
    parent->AddSubNamespace(added);
    return {};
  }

  // "iam api-keys" is looked up as "api-keys" in namespace "iam"; a name without a blank is looked
  // up in the root. An unknown namespace gives nullptr, just as an unknown command does.
  std::shared_ptr<command_registry::Command> Command(std::string_view fullName) const override {
    auto [path, name] = Split(fullName);
    auto ns = Namespace(path);
    return ns == nullptr ? nullptr : ns->SubCommand(name);
  }

  errs::Result<> LoadFromTree(const TreeCommand* command) override {
    if (command == nullptr) return {};
    std::string parentPath;
    // Registry paths leave out the program name. For "vt account list" the parent's path is "vt
    // account"; cutting "vt" leaves " account", and trimming gives "account". For a top-level
    // command the result is empty, which is the root.
    if (const TreeCommand* parent = command->Parent()) {
      std::string path = parent->CommandPath();
      std::string rootName = command->Root() != nullptr ? command->Root()->Name() : std::string();
      if (path.starts_with(rootName)) path.erase(0, rootName.size());
      parentPath = std::string(text::Trim(path, " "));
    }
    auto children = command->Commands();
    if (children.empty()) {
      std::vector<Flag> flags;
      for (const auto& flag : command->Flags()) {
        if (flag.Hidden) continue;
        // A flag with a shorthand is named by both forms, short one first: "o" and "output" become
        // "o,output".
        std::string name = flag.Shorthand.empty() ? flag.Name : flag.Shorthand + "," + flag.Name;
        // Only two kinds of flag are made here, so any value type other than "bool", "int"
        // included, becomes a string flag.
        flags.push_back(flag.ValueType == "bool" ? BoolFlag(std::move(name), flag.Usage)
                                                 : StringFlag(std::move(name), flag.Usage));
      }
      return AddCommand(std::make_shared<NonRunnableCommand>(
          MetadataIn(parentPath, command->Name(), command->Short(), command->Long(), std::move(flags),
                     {.Aliases = command->Aliases(), .Hidden = command->Hidden()})));
    }
    command_registry::Namespace ns;
    ns.ParentName = parentPath;
    ns.Name = command->Name();
    ns.Aliases = command->Aliases();
    ns.Description = command->Short();
    (void)AddNamespace(ns);  // a namespace already registered under the name takes the children
    // Children go in after their namespace because each one looks it up by path. The first failure
    // ends the walk, and what was added until then remains.
    for (const TreeCommand* child : children) {
      if (auto loaded = LoadFromTree(child); !loaded) return loaded;
    }
    return {};
  }

  // Refused commands are dropped one by one, so a clash costs the plug-in only that command and
  // the result is still a success.
  errs::Result<> LoadFromPlugin(const plugin::PluginMetadata& metadata, bool builtin) override {
    auto owner = addPluginNamespaces(metadata, builtin);
    for (const auto& declared : metadata.Commands) (void)AddCommand(pluginCommand(owner, declared));
    return {};
  }

  errs::Result<> LoadFromPluginLazily(const plugin::PluginMetadata& metadata,
                                      std::function<std::vector<plugin::Command>()> commands, bool builtin,
                                      const std::vector<std::string>& hosts,
                                      NamespaceCommandsFunc namespaceCommands) override {
    auto owner = addPluginNamespaces(metadata, builtin);
    // One record is shared by every namespace it is hung on, so that its state is common to them
    // all and the plug-in's commands need loading only once.
    auto pending = std::make_shared<command_registry::Namespace::pendingCommands>();
    pending->load = [this, owner, commands = std::move(commands)] {
      for (const auto& declared : commands()) (void)AddCommand(pluginCommand(owner, declared));
    };
    // A plug-in without namespaces of its own puts its commands into existing namespaces: it waits in
    // the hosts it names, else it is loaded now.
    if (metadata.Namespaces.empty()) {
      std::vector<std::shared_ptr<command_registry::Namespace>> found;
      for (const auto& host : hosts) {
        if (auto ns = Namespace(host)) found.push_back(std::move(ns));
      }
      // One unknown host is enough to give up waiting: with two hosts named and one found, the
      // sizes differ and the commands are loaded now.
      if (found.empty() || found.size() != hosts.size()) {
        pending->load();
        return {};
      }
      for (const auto& ns : found) ns->pending_.push_back(pending);
      return {};
    }
    // Marked only once all are added: adding a namespace looks at its parent's children.
    std::vector<std::shared_ptr<command_registry::Namespace>> owned;
    for (const auto& declared : metadata.Namespaces) {
      auto ns = Namespace(declared.ParentName.empty() ? declared.Name : declared.ParentName + " " + declared.Name);
      // The look-up by path may find an older namespace that won the name. Comparing the owner
      // pointer tells it apart, so commands are not hung on a namespace that belongs to someone
      // else.
      if (ns != nullptr && ns->Plugin == owner) owned.push_back(std::move(ns));
    }
    // If a plug-in declares three namespaces and one clashes, only two are owned. Loading apart
    // would then never ask for the third one's commands, so both owned namespaces share the loader
    // for everything.
    if (!namespaceCommands || owned.size() != metadata.Namespaces.size()) {
      for (const auto& ns : owned) ns->pending_.push_back(pending);
      return {};
    }
    // Each namespace makes its own commands; one the plug-in cannot make apart loads them all, once.
    for (const auto& ns : owned) {
      std::string path = ns->ParentName.empty() ? ns->Name : ns->ParentName + " " + ns->Name;
      addPending(*ns, [this, owner, pending, namespaceCommands, path = std::move(path)] {
        auto own = namespaceCommands(path);
        if (!own) {
          if (!pending->started) {
            // Set before loading, so that if adding a command reaches another waiting namespace of
            // this plug-in, that one returns here and does not load again. Commands that a
            // namespace already made for itself come up a second time in the full load and are
            // refused as duplicates, which is harmless because the result is dropped.
            pending->started = true;
            pending->load();
          }
          return;
        }
        for (const auto& declared : *own) (void)AddCommand(pluginCommand(owner, declared));
      });
    }
    return {};
  }

  // Only an unknown path is reported to the caller. Clashes show up when the family is made, and
  // those commands are then left out silently.
  errs::Result<> AddCommandFamily(std::string_view path, CommandFamily family) override {
    auto ns = Namespace(path);
    if (ns == nullptr) return errs::Fail(fmt::format("command registry: namespace '{}' was not recognized", path));
    addPending(*ns, [this, family = std::move(family)] {
      for (const auto& command : family()) (void)AddCommand(command);
    });
    return {};
  }

  errs::Result<> AddNamespaceFamily(std::string_view path, NamespaceFamily family) override {
    auto ns = Namespace(path);
    if (ns == nullptr) return errs::Fail(fmt::format("command registry: namespace '{}' was not recognized", path));
    addPending(*ns, [this, family = std::move(family)] {
      // The third argument below marks this loader as one that brings child namespaces, not just
      // commands.
      for (const auto& child : family()) (void)AddNamespace(child);
    }, true);
    return {};
  }

  errs::Result<> LoadFromTreeOutline(std::vector<TreeNamespaceOutline> outline, TreeBranchFunc root) override {
    for (auto& entry : outline) {
      command_registry::Namespace ns;
      // Copied, not moved, because the name is needed again for the look-up and for the closure.
      // The parent name stays empty, so the namespace goes under the root.
      ns.Name = entry.Name;
      ns.Aliases = std::move(entry.Aliases);
      ns.Description = std::move(entry.Description);
      ns.Hidden = entry.Hidden;
      (void)AddNamespace(ns);  // a namespace already registered under the name takes the children
      auto target = Namespace(ns.Name);
      // There is no such namespace when the add was refused for another reason, for example
      // because a command holds the word; the entry is then skipped.
      if (target == nullptr) continue;
      auto& pending = addPending(*target, [this, root, name = std::move(entry.Name)] {
        const auto tree = root(name);
        for (const TreeCommand* child : tree->Commands()) {
          // The tree made may hold other top-level commands too, so the wanted one is searched for
          // by name. Its children alone are mirrored, since the namespace for the command itself
          // already exists.
          if (child->Name() != name) continue;
          for (const TreeCommand* grandchild : child->Commands()) (void)LoadFromTree(grandchild);
          break;
        }
      }, true);
      pending.onlyHidden = entry.Hidden;
      if (entry.ChildWords) {
        pending.wordsKnown = true;
        pending.words = *entry.ChildWords;
      }
    }
    return {};
  }

  std::shared_ptr<command_registry::Namespace> Namespace(std::string_view path) const override {
    // Word by word over the path itself: every command added looks its namespace up here.
    auto ns = root_;
    // Runs of white space count as one separator, and leading or trailing space is ignored. A path
    // without words never enters the loop and gives the root; the first unknown word ends the walk
    // with nullptr.
    for (size_t at = path.find_first_not_of(text::kASCIISpace); at != std::string_view::npos;
         at = path.find_first_not_of(text::kASCIISpace, at)) {
      const size_t end = std::min(path.find_first_of(text::kASCIISpace, at), path.size());
      ns = ns->SubNamespace(path.substr(at, end - at));
      if (ns == nullptr) return nullptr;
      at = end;
    }
    return ns;
  }

  ParseResult Parse(const std::vector<std::string>& args) const override { return match(root_, args); }

  static command_registry::Namespace::pendingCommands& addPending(command_registry::Namespace& ns,
                                                                  std::function<void()> load,
                                                                  bool addsNamespaces = false) {
    auto pending = std::make_shared<command_registry::Namespace::pendingCommands>();
    pending->load = std::move(load);
    pending->addsNamespaces = addsNamespaces;
    // The reference is to the record itself, not to the list's slot, so it stays valid when the
    // list grows and callers can set further fields on it.
    return *ns.pending_.emplace_back(std::move(pending));
  }

  std::shared_ptr<command_registry::Namespace> Root() const override { return root_; }

 private:
  // Rewrites help requests at this level, then follows a namespace, a command or the catch-all "*".
  static ParseResult match(const std::shared_ptr<command_registry::Namespace>& ns, std::vector<std::string> words) {
    // From here on there is at least one word, which the code below relies on. Naming just a
    // namespace, as in "iam", recurses with no words and so ends as that namespace's help.
    if (words.empty() || isHelpWord(words[0])) words = {"help"};
    if (words.size() > 1) {
      if (words[0] == "help") {
        // Help moves to the level it is about: "help iam" and "iam --help" both become "iam help",
        // while "login -h", with login not a namespace, becomes "help login". The braced list
        // copies the old word before the vector is overwritten.
        if (ns->SubNamespace(words[1]) != nullptr) words = {words[1], "help"};
      } else if (isHelpWord(words[1])) {
        words = ns->SubNamespace(words[0]) != nullptr ? std::vector<std::string>{words[0], "help"}
                                                      : std::vector<std::string>{"help", words[0]};
      }
    }
    std::vector<std::string> rest(words.begin() + 1, words.end());
    // A namespace is tried before a command. Each descent uses up one word, so the recursion ends.
    if (auto sub = ns->SubNamespace(words[0])) return match(sub, std::move(rest));
    if (auto command = ns->SubCommand(words[0])) return {ns, command, std::move(rest)};
    if (words[0] != "help") {
      // The catch-all receives every word, the unmatched first one included, whereas a named
      // command gets only those after its name. "help" is kept from it, so the caller sees no
      // command and the word "help".
      if (auto catchAll = ns->SubCommand("*")) return {ns, catchAll, std::move(words)};
    }
    return {ns, nullptr, std::move(words)};
  }

  // The registry's record of the plug-in, owner of the namespaces added for it.
  std::shared_ptr<const Plugin> addPluginNamespaces(const plugin::PluginMetadata& metadata, bool builtin) {
    auto owner = std::make_shared<Plugin>();
    static_cast<plugin::PluginMetadata&>(*owner) = metadata;
    owner->Commands.SetNull();  // the registry keeps its own command records
    owner->External = !builtin;
    std::vector<plugin::Namespace> namespaces(metadata.Namespaces.begin(), metadata.Namespaces.end());
    // Sorting by parent puts outer namespaces first: "" comes before "a", and "a" before "a b".
    // The stable sort keeps the declared order among siblings, so the first of two clashing
    // entries wins.
    std::stable_sort(namespaces.begin(), namespaces.end(),
                     [](const auto& a, const auto& b) { return a.ParentName < b.ParentName; });
    // Clashing or orphaned entries are left out; a broken plug-in must not stop the client.
    for (const auto& declared : namespaces) {
      command_registry::Namespace ns;
      ns.ParentName = declared.ParentName;
      ns.Name = declared.Name;
      ns.Aliases = declared.Aliases;
      ns.Description = declared.Description;
      ns.Plugin = owner;
      (void)AddNamespace(ns);
    }
    return owner;
  }

  // Has no name and no parent; the empty path leads to it. It is created with the registry and not
  // replaced afterwards.
  std::shared_ptr<command_registry::Namespace> root_ = std::make_shared<command_registry::Namespace>();
};

std::shared_ptr<CommandRegistry> NewCommandRegistry() { return std::make_shared<commandRegistry>(); }

// Cuts at the last blank: "a b c" gives "a b" and "c". Only the blank character counts here, not
// other white space.
std::pair<std::string, std::string> Split(std::string_view fullName) {
  size_t blank = fullName.rfind(' ');
  if (blank == std::string_view::npos) return {"", std::string(fullName)};
  return {std::string(fullName.substr(0, blank)), std::string(fullName.substr(blank + 1))};
}

}  // namespace command_registry
