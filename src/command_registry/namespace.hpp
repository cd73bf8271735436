// A node of the command tree: a namespace with its sub-namespaces and commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "command_registry/command.hpp"
#include "common/errs/errs.hpp"

namespace command_registry {

/// The words of children that look-ups by word have compared with the word sought, on the calling thread
/// so far: the registry's work, which does not depend on how busy the machine is.
std::uint64_t WordsCompared();

class Namespace {
 public:
  using DefaultRunFunc = std::function<errs::Result<>(const std::vector<std::string>& args)>;

  /// Full path of the parent namespace (words joined by single blanks); empty at the top level.
  std::string ParentName;
  std::string Name;
  std::vector<std::string> Aliases;
  /// A reserved name: invisible while unowned; a plug-in namespace matching it takes its place.
  bool PlaceHolder = false;
  std::string Description;
  /// Run when the namespace is given without one of its commands; may be empty.
  DefaultRunFunc DefaultRun;
  /// Absent for core namespaces.
  std::shared_ptr<const command_registry::Plugin> Plugin;
  /// Left out of listings while its commands wait to be loaded: the namespace's commands are all hidden.
  bool Hidden = false;

  std::vector<std::string> NameAndAliases() const;
  /// The name or one of the aliases equals the word.
  bool AnswersTo(std::string_view word) const;
  /// No owner and no placeholder mark.
  bool IsCore() const { return Plugin == nullptr && !PlaceHolder; }

  /// Children in insertion order, without unowned placeholders.
  std::vector<std::shared_ptr<Namespace>> SubNamespaces() const;
  /// The first visible child namespace whose name or an alias equals the word; nullptr when none.
  std::shared_ptr<Namespace> SubNamespace(std::string_view word) const;
  /// The first sub-command whose name or an alias equals the word; nullptr when none.
  std::shared_ptr<Command> SubCommand(std::string_view word) const;
  const std::vector<std::shared_ptr<Command>>& SubCommands() const;
  /// False while commands added lazily (a plug-in's, a core family's, a command tree's) still wait to be
  /// loaded. Any look-up of a child loads them.
  bool CommandsLoaded() const;
  /// Like CommandsLoaded, passing by what a listing leaves unmade.
  bool ListingLoaded() const;
  /// Adds a copy of `ns` as a child, or lets a plug-in namespace take over a matching placeholder.
  void AddSubNamespace(const Namespace& ns);
  void AddSubCommand(std::shared_ptr<Command> command);
  /// Adds a command with the metadata it declared, which is kept beside it.
  void AddSubCommand(std::shared_ptr<Command> command, CommandMetadata metadata);
  /// The metadata of each of SubCommands(), in the same order, as declared when added.
  const std::vector<CommandMetadata>& SubCommandMetadata() const;

  /// The children a listing of this namespace looks at, hidden ones among them: commands still waiting
  /// whose entries are all hidden (and that no look-up has asked for) are left unmade.
  struct Listing {
    const std::vector<std::shared_ptr<Command>>& Commands;
    const std::vector<CommandMetadata>& Metadata;
    std::vector<std::shared_ptr<Namespace>> Namespaces;
  };
  Listing ListedChildren() const;

 private:
  friend class commandRegistry;
  // Commands added lazily, loaded once, when the first namespace holding them is asked for a child; a
  // plug-in's are shared by all its namespaces.
  struct pendingCommands {
    std::function<void()> load;
    bool started = false;
    bool addsNamespaces = false;  // a command tree's: sub-namespace look-ups wait for it too
    // The words of every child it adds, when known beforehand: a look-up of another word passes it by.
    bool wordsKnown = false;
    std::span<const std::string_view> words{};
    bool onlyHidden = false;  // everything it adds is hidden: a listing passes it by
  };
  enum class need { all, namespaces, listing };
  /// Runs what waits, in order, up to the last load the need (and, when given, the word) may depend on:
  /// for a namespace look-up the last that adds namespaces; for a listing the last not only hidden; for
  /// a word, the last whose words are unknown or hold it.
  void ensureCommands(need what = need::all, std::optional<std::string_view> word = std::nullopt) const;

  bool hasChild(std::string_view word) const;
  /// The index of the first child namespace that answers to the word and passes `take` (a placeholder, owned
  /// or not, for the take-over of AddSubNamespace).
  template <class Take>
  std::optional<std::size_t> findNamespace(std::string_view word, Take take) const;
  void indexNamespace(std::size_t index);

  struct WordHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view word) const noexcept { return std::hash<std::string_view>{}(word); }
  };
  // Counted in WordsCompared.
  struct WordEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
  };
  template <class T>
  using ByWord = std::unordered_map<std::string, T, WordHash, WordEqual>;

  std::vector<std::shared_ptr<Namespace>> subNamespaces_;
  std::vector<std::shared_ptr<Command>> subCommands_;
  std::vector<CommandMetadata> subCommandMetadata_;
  // Look-ups by word, so that adding n children costs n look-ups rather than n scans: the first sub-command
  // whose name or an alias is the word, and, in ascending order, every child namespace that answers or
  // answered to the word (a placeholder taken over keeps its old words here; a look-up checks the words).
  ByWord<std::size_t> commandByWord_;
  ByWord<std::vector<std::size_t>> namespacesByWord_;
  // Loaded in the order they were added.
  std::vector<std::shared_ptr<pendingCommands>> pending_;
  // Set while this namespace's waiting commands load: their own look-ups must not start the later ones.
  mutable bool loading_ = false;
};

}  // namespace command_registry
