// The core factory: the core namespaces, the core command table and the command-tree root, built once
// per process and loaded into every registry it is given.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cmdline.hpp"
#include "cli/dependency.hpp"
#include "cli/tree_command_view.hpp"
#include "cmdtree/command.hpp"
#include "command_registry/command.hpp"
#include "command_registry/namespace.hpp"
#include "command_registry/registry.hpp"

namespace cf_executor {
class Interface;
}  // namespace cf_executor

namespace cli {

/// A run of slots of the core command table [Begin, End) whose commands all lie in one namespace or below
/// it ("" for the top level).
struct CoreFamily {
  size_t Begin = 0;
  size_t End = 0;
  std::string_view Namespace;
};
/// The families, in slot order, covering every slot: derived from the table at compile time.
std::span<const CoreFamily> CoreFamilies();

class coreFactory final : public CoreFactory {
 public:
  explicit coreFactory(std::shared_ptr<dependency> dep)
      : dep_(std::move(dep)), families_(std::make_unique<familyState[]>(CoreFamilies().size())) {}

  /// Builds the command tree on the first call, then returns its root.
  std::shared_ptr<cmdtree::Command> TreeRootCommand() override;
  /// Adds the namespaces, then the command table in slot order (a family's commands are made when a
  /// registry first reaches its namespace, once for all registries), then the tree root's children
  /// (the tree is made when a registry first reaches one of them); the first error of the registry is
  /// returned (what was added before it stays).
  errs::Result<> LoadCoreCommands(command_registry::CommandRegistry& registry) override;

  /// The 11 core namespaces and the 36 quorvin namespaces, in order.
  std::vector<command_registry::Namespace> coreNamespaces() const;
  /// The 12 top-level ones of coreNamespaces(), "qv" last.
  std::vector<command_registry::Namespace> topNamespaces() const;
  /// The core command table, in slot order, newly made.
  std::vector<std::shared_ptr<command_registry::Command>> createCoreCommands();
  /// The commands of one family of CoreFamilies(), newly made.
  std::vector<std::shared_ptr<command_registry::Command>> makeFamily(size_t family);
  /// The command tree's top-level commands as the registry shows them before the tree is made.
  std::vector<command_registry::TreeNamespaceOutline> treeOutline() const;
  /// The one Cloud Foundry tool executor of the run, shared by every command that starts the tool.
  const std::shared_ptr<cf_executor::Interface>& cfExecutor();

 private:
  // A family's commands, made on the first call and shared by every registry.
  struct familyState {
    std::once_flag made;
    std::vector<std::shared_ptr<command_registry::Command>> commands;
  };
  void loadNamespaces();
  /// The family's commands, made on the first call and shared by every registry.
  const std::vector<std::shared_ptr<command_registry::Command>>& familyCommands(size_t family);

  std::shared_ptr<dependency> dep_;
  std::vector<command_registry::Namespace> namespaces_;
  std::once_flag namespacesOnce_;
  /// One per family of CoreFamilies().
  std::unique_ptr<familyState[]> families_;
  std::shared_ptr<cf_executor::Interface> cfExecutor_;
  std::shared_ptr<cmdtree::Command> treeRoot_;
  std::unique_ptr<TreeCommandView> treeView_;
  std::atomic<bool> treeMade_ = false;
  // A root holding one top-level command, made for the registry when a run reaches that namespace
  // before the whole tree is made.
  struct branch {
    std::shared_ptr<cmdtree::Command> root;
    std::unique_ptr<TreeCommandView> view;
  };
  std::shared_ptr<const command_registry::TreeCommand> treeBranch(std::string_view name);
  std::mutex branchesLock_;
  std::map<std::string, branch, std::less<>> branches_;
  std::once_flag treeOnce_;
};

/// The commands of one family of CoreFamilies(), newly made by the core command table's makers
/// (cli/core_table.cpp).
std::vector<std::shared_ptr<command_registry::Command>> MakeCoreFamily(size_t family, coreFactory& factory,
                                                                       dependency& dep);

/// The quorvin namespaces: "qv" first, then its 35 children.
std::vector<command_registry::Namespace> quorvinNamespaces();
/// The 35 children of "qv", empty namespaces that an installed plug-in's commands may join.
std::vector<command_registry::Namespace> quorvinChildren();

}  // namespace cli
