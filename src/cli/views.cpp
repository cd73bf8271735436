// The registry's views of the two command frameworks.
#include "cli/app_context.hpp"
#include "cli/core_command_runner.hpp"
#include "cli/tree_command_view.hpp"

namespace cli {

CoreCommandRunner::~CoreCommandRunner() = default;

std::vector<std::string> AppContext::CommandFlagNames() const {
  std::vector<std::string> names;
  for (const auto& flag : context_->Command().Flags) names.push_back(cliapp::FlagName(flag));
  return names;
}

std::vector<std::string> AppContext::ParentArgs() const {
  const cliapp::Context* parent = context_->Parent();
  return parent != nullptr ? parent->Args() : std::vector<std::string>{};
}

TreeCommandView::TreeCommandView(cmdtree::Command& command, const TreeCommandView* parent)
    : command_(&command), parent_(parent) {
  for (cmdtree::Command* child : command.Commands()) {
    children_.push_back(std::make_unique<TreeCommandView>(*child, this));
  }
}

std::vector<const command_registry::TreeCommand*> TreeCommandView::Commands() const {
  std::vector<const command_registry::TreeCommand*> out;
  for (const auto& child : children_) out.push_back(child.get());
  return out;
}

const command_registry::TreeCommand* TreeCommandView::Root() const {
  const TreeCommandView* view = this;
  while (view->parent_ != nullptr) view = view->parent_;
  return view;
}

std::vector<command_registry::TreeFlag> TreeCommandView::Flags() const {
  std::vector<command_registry::TreeFlag> flags;
  command_->MergedFlags().VisitAll([&](cmdtree::Flag& f) {
    flags.push_back({.Name = f.Name,
                     .Shorthand = f.Shorthand,
                     .Usage = f.Usage,
                     .Hidden = f.Hidden,
                     .ValueType = f.Value->Type()});
  });
  return flags;
}

std::unique_ptr<TreeCommandView> NewTreeCommandView(cmdtree::Command& root) {
  return std::make_unique<TreeCommandView>(root, nullptr);
}

}  // namespace cli
