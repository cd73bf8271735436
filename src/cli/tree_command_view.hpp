// The registry's view of a command of the command tree, for mirroring the tree into the registry.
#pragma once

#include <memory>
#include <vector>

#include "cmdtree/command.hpp"
#include "command_registry/tree_command.hpp"

namespace cli {

/// A view of `command` and, recursively, of its sub-commands in listing order; `parent` is the view of
/// the command's parent (nullptr for the root). The commands must outlive the view.
class TreeCommandView final : public command_registry::TreeCommand {
 public:
  TreeCommandView(cmdtree::Command& command, const TreeCommandView* parent);

  std::string Name() const override { return command_->Name(); }
  std::vector<std::string> Aliases() const override { return command_->Aliases; }
  std::string Short() const override { return command_->Short; }
  std::string Long() const override { return command_->Long; }
  bool Hidden() const override { return command_->Hidden; }
  std::vector<const command_registry::TreeCommand*> Commands() const override;
  std::string CommandPath() const override { return command_->CommandPath(); }
  const command_registry::TreeCommand* Parent() const override { return parent_; }
  const command_registry::TreeCommand* Root() const override;
  /// The command's own and inherited options, by name.
  std::vector<command_registry::TreeFlag> Flags() const override;

 private:
  cmdtree::Command* command_;
  const TreeCommandView* parent_;
  std::vector<std::unique_ptr<TreeCommandView>> children_;
};

/// The view of a whole tree from its root.
std::unique_ptr<TreeCommandView> NewTreeCommandView(cmdtree::Command& root);

}  // namespace cli
