// The core factory: the core namespaces, the core command table and the command-tree root, built once
// per process and loaded into every registry it is given.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "cli/cmdline.hpp"
#include "cli/dependency.hpp"
#include "cmdtree/command.hpp"
#include "command_registry/command.hpp"
#include "command_registry/namespace.hpp"

namespace cli {

/// A run of slots of the core command table [Begin, End) whose commands all lie in one namespace or below
/// it ("" for the top level).
struct CoreFamily {
  size_t Begin;
  size_t End;
  std::string_view Namespace;
};
/// The families, in slot order, covering every slot.
const std::vector<CoreFamily>& CoreFamilies();

class coreFactory final : public CoreFactory {
 public:
  explicit coreFactory(std::shared_ptr<dependency> dep) : dep_(std::move(dep)) {}

  /// Builds everything on the first call, then returns the tree root.
  std::shared_ptr<cmdtree::Command> TreeRootCommand() override;
  /// Adds the namespaces, then the command table in slot order, then the mirror of the tree root's
  /// children; the first error of the registry is returned (what was added before it stays).
  errs::Result<> LoadCoreCommands(command_registry::CommandRegistry& registry) override;

  /// The 11 core namespaces and the 36 quorvin namespaces, in order.
  std::vector<command_registry::Namespace> coreNamespaces() const;
  /// The core command table, in slot order.
  std::vector<std::shared_ptr<command_registry::Command>> createCoreCommands();

 private:
  void loadCommands();

  std::shared_ptr<dependency> dep_;
  std::vector<command_registry::Namespace> namespaces_;
  std::vector<std::shared_ptr<command_registry::Command>> commands_;
  std::shared_ptr<cmdtree::Command> treeRoot_;
  std::once_flag initOnce_;
};

/// The quorvin namespaces: "qv" first, then its 35 children.
std::vector<command_registry::Namespace> quorvinNamespaces();

}  // namespace cli
