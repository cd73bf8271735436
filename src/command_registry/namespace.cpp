// A node of the command tree: look-up of children by name or alias, and placeholder take-over.
#include "command_registry/namespace.hpp"

#include <algorithm>

namespace command_registry {

namespace {

bool answersTo(const std::vector<std::string>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

bool Namespace::AnswersTo(std::string_view word) const {
  return Name == word || std::find(Aliases.begin(), Aliases.end(), word) != Aliases.end();
}

std::vector<std::string> Namespace::NameAndAliases() const {
  std::vector<std::string> words{Name};
  words.insert(words.end(), Aliases.begin(), Aliases.end());
  return words;
}

std::vector<std::shared_ptr<Namespace>> Namespace::SubNamespaces() const {
  ensureCommands(true);
  std::vector<std::shared_ptr<Namespace>> visible;
  for (const auto& ns : subNamespaces_) {
    if (!ns->PlaceHolder || ns->Plugin != nullptr) visible.push_back(ns);
  }
  return visible;
}

std::shared_ptr<Namespace> Namespace::SubNamespace(std::string_view word) const {
  ensureCommands(true);
  for (const auto& ns : subNamespaces_) {
    if (ns->PlaceHolder && ns->Plugin == nullptr) continue;
    if (ns->AnswersTo(word)) return ns;
  }
  return nullptr;
}

bool Namespace::CommandsLoaded() const {
  return std::all_of(pending_.begin(), pending_.end(), [](const auto& p) { return p->started; });
}

void Namespace::ensureCommands(bool forNamespaces) const {
  if (loading_) return;
  size_t end = pending_.size();
  if (forNamespaces) {
    while (end > 0 && !pending_[end - 1]->addsNamespaces) --end;
  }
  // By index and copied: a load may add to this namespace, and look-ups inside it come back here.
  for (size_t i = 0; i < end; ++i) {
    const auto pending = pending_[i];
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
  ensureCommands();
  for (size_t i = 0; i < subCommands_.size(); ++i) {
    if (answersTo(subCommandWords_[i], word)) return subCommands_[i];
  }
  return nullptr;
}

void Namespace::AddSubCommand(std::shared_ptr<Command> command) {
  CommandMetadata metadata = command->GetMetadata();
  AddSubCommand(std::move(command), std::move(metadata));
}

void Namespace::AddSubCommand(std::shared_ptr<Command> command, CommandMetadata metadata) {
  subCommandWords_.push_back(metadata.NameAndAliases());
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

std::shared_ptr<Namespace> Namespace::placeHolder(std::string_view word) const {
  for (const auto& ns : subNamespaces_) {
    if (ns->PlaceHolder && ns->AnswersTo(word)) return ns;
  }
  return nullptr;
}

void Namespace::AddSubNamespace(const Namespace& ns) {
  auto added = std::make_shared<Namespace>(ns);
  if (added->Plugin != nullptr) {
    for (const auto& word : added->NameAndAliases()) {
      if (auto reserved = placeHolder(word)) {
        *reserved = *added;
        reserved->PlaceHolder = true;
        return;
      }
    }
  }
  subNamespaces_.push_back(std::move(added));
}

}  // namespace command_registry
