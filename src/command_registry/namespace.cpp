// A node of the command tree: look-up of children by name or alias, and placeholder take-over.
#include "command_registry/namespace.hpp"

#include <algorithm>

namespace command_registry {

namespace {

// Keeps a namespace's children in insertion order and finds them by word through hash tables that
// hold positions in those lists. Look-ups first run the waiting loads they may depend on, then
// consult the tables; additions write to the lists and tables without starting a load themselves.
// An owned namespace may replace a reserved placeholder in its slot instead of being appended.
// Word comparisons, in the tables as well as on the nodes, go through one counting function, with
// a separate count per thread.
thread_local std::uint64_t wordsCompared = 0;

bool same(std::string_view a, std::string_view b) {
  ++wordsCompared;
  return a == b;
}

}  // namespace

std::uint64_t WordsCompared() { return wordsCompared; }

bool Namespace::WordEqual::operator()(std::string_view a, std::string_view b) const noexcept { return same(a, b); }

bool Namespace::AnswersTo(std::string_view word) const {
  return same(Name, word) ||
         std::any_of(Aliases.begin(), Aliases.end(), [word](const std::string& alias) { return same(alias, word); });
}

std::vector<std::string> Namespace::NameAndAliases() const {
  std::vector<std::string> words{Name};
  words.insert(words.end(), Aliases.begin(), Aliases.end());
  return words;
}

namespace {

std::vector<std::shared_ptr<Namespace>> shown(const std::vector<std::shared_ptr<Namespace>>& children) {
  std::vector<std::shared_ptr<Namespace>> visible;
  for (const auto& ns : children) {
    // A placeholder that a plug-in has taken over keeps its mark, so the owner decides whether it
    // shows.
    if (!ns->PlaceHolder || ns->Plugin != nullptr) visible.push_back(ns);
  }
  return visible;
}

}  // namespace

std::vector<std::shared_ptr<Namespace>> Namespace::SubNamespaces() const {
  ensureCommands(need::namespaces);
  return shown(subNamespaces_);
}

Namespace::Listing Namespace::ListedChildren() const {
  ensureCommands(need::listing);
  // Commands and metadata are references into this namespace, so the listing must not outlive it;
  // the namespaces are a snapshot.
  return {subCommands_, subCommandMetadata_, shown(subNamespaces_)};
}

// Positions are stored in ascending order, so the first match is the earliest child. It starts no
// load, which lets AddSubNamespace use it while one is running.
template <class Take>
std::optional<std::size_t> Namespace::findNamespace(std::string_view word, Take take) const {
  const auto found = namespacesByWord_.find(word);
  if (found == namespacesByWord_.end()) return std::nullopt;
  for (const std::size_t i : found->second) {
    const Namespace& ns = *subNamespaces_[i];
    if (take(ns) && ns.AnswersTo(word)) return i;
  }
  return std::nullopt;
}

void Namespace::indexNamespace(std::size_t index) {
  const Namespace& ns = *subNamespaces_[index];
  auto add = [&](const std::string& word) {
    std::vector<std::size_t>& at = namespacesByWord_[word];
    // A take-over can index a low position after higher ones: adding 2 to {5} must give {2, 5}. A
    // word that is both name and alias is entered once.
    const auto place = std::lower_bound(at.begin(), at.end(), index);
    if (place == at.end() || *place != index) at.insert(place, index);
  };
  add(ns.Name);
  for (const auto& alias : ns.Aliases) add(alias);
}

std::shared_ptr<Namespace> Namespace::SubNamespace(std::string_view word) const {
  ensureCommands(need::namespaces, word);
  const auto found = findNamespace(word, [](const Namespace& ns) { return !ns.PlaceHolder || ns.Plugin != nullptr; });
  return found ? subNamespaces_[*found] : nullptr;
}

bool Namespace::CommandsLoaded() const {
  // Counts loads as soon as they start, so this can be true while the last one is still running;
  // with nothing pending it is true.
  return std::all_of(pending_.begin(), pending_.end(), [](const auto& p) { return p->started; });
}

bool Namespace::ListingLoaded() const {
  return std::all_of(pending_.begin(), pending_.end(), [](const auto& p) { return p->started || p->onlyHidden; });
}

void Namespace::ensureCommands(need what, std::optional<std::string_view> word) const {
  if (loading_) return;
  const auto passedBy = [&](const pendingCommands& p) {
    if (what == need::namespaces && !p.addsNamespaces) return true;
    if (what == need::listing && p.onlyHidden) return true;
    return word && p.wordsKnown && std::find(p.words.begin(), p.words.end(), *word) == p.words.end();
  };
  // Only the tail is passed by; whatever stands before the last needed load runs too, which keeps
  // children in the order their loads were added. With known words {a}, {b}, {c}, a look-up of b
  // runs the first two and leaves the third.
  size_t end = pending_.size();
  while (end > 0 && passedBy(*pending_[end - 1])) --end;
  // By index and copied: a load may add to this namespace, and look-ups inside it come back here.
  for (size_t i = 0; i < end; ++i) {
    const auto pending = pending_[i];
    // The record may be shared, so another namespace may have started this load already.
    if (pending->started) continue;
    pending->started = true;  // before loading: the load itself adds commands through look-ups
    loading_ = true;
    pending->load();
    loading_ = false;
  }
}

const std::vector<std::shared_ptr<Command>>& Namespace::SubCommands() const {
  ensureCommands();
  return subCommands_;
}

std::shared_ptr<Command> Namespace::SubCommand(std::string_view word) const {
  ensureCommands(need::all, word);
  const auto found = commandByWord_.find(word);
  return found == commandByWord_.end() ? nullptr : subCommands_[found->second];
}

void Namespace::AddSubCommand(std::shared_ptr<Command> command) {
  // Read before the pointer is moved: within a single call the order of the two arguments would
  // not be fixed.
  CommandMetadata metadata = command->GetMetadata();
  AddSubCommand(std::move(command), std::move(metadata));
}

void Namespace::AddSubCommand(std::shared_ptr<Command> command, CommandMetadata metadata) {
  const std::size_t index = subCommands_.size();
  // try_emplace keeps the first holder of a word: a later command with the same name is still
  // listed, but look-ups by that word return the earlier one.
  commandByWord_.try_emplace(metadata.Name, index);
  for (const auto& alias : metadata.Aliases) commandByWord_.try_emplace(alias, index);
  subCommandMetadata_.push_back(std::move(metadata));
  subCommands_.push_back(std::move(command));
}

const std::vector<CommandMetadata>& Namespace::SubCommandMetadata() const {
  ensureCommands();
  return subCommandMetadata_;
}

bool Namespace::hasChild(std::string_view word) const {
  return SubCommand(word) != nullptr || SubNamespace(word) != nullptr;
}

void Namespace::AddSubNamespace(const Namespace& ns) {
  // The copy is shallow: child nodes and pending loads stay shared with the original.
  auto added = std::make_shared<Namespace>(ns);
  if (added->Plugin != nullptr) {
    for (const auto& word : added->NameAndAliases()) {
      // Words are tried name first, then aliases, and the first placeholder found is taken.
      const auto reserved = findNamespace(word, [](const Namespace& child) { return child.PlaceHolder; });
      if (!reserved) continue;
      *subNamespaces_[*reserved] = *added;
      // The assignment overwrote the mark. Setting it again lets a later plug-in namespace with a
      // matching word take this slot over too.
      subNamespaces_[*reserved]->PlaceHolder = true;
      indexNamespace(*reserved);
      return;
    }
  }
  subNamespaces_.push_back(std::move(added));
  indexNamespace(subNamespaces_.size() - 1);
}

}  // namespace command_registry
