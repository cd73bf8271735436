// The root of the command tree: its settings and its children.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "cmd/dependency/dependency.hpp"
#include "cmdtree/command.hpp"

namespace cmd::root {

/// The root named with the client's name as typed. Errors and usage are not printed (the core prints
/// failures); an option that cannot be parsed becomes an InvalidUsageError. Listings keep the order in
/// which commands were added. Every command passes through cli::rootPreRun first.
std::shared_ptr<cmdtree::Command> GetRootCmd(std::shared_ptr<dependency::Dependency> dep);
/// The same root holding only its top-level command `name` (none when it has no such command), for
/// showing one branch without making the others.
std::shared_ptr<cmdtree::Command> GetRootBranch(std::shared_ptr<dependency::Dependency> dep, std::string_view name);
/// The names and aliases of the children of top-level command `name`, where they are known without
/// making it; nullopt elsewhere.
std::optional<std::span<const std::string_view>> BranchChildWords(std::string_view name);

}  // namespace cmd::root
