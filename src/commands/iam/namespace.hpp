// The "iam" namespace record.
#pragma once

#include <string>
#include <vector>

#include "command_registry/command.hpp"
#include "command_registry/namespace.hpp"

namespace commands::iam {

/// "iam": "Manage identities and access to resources".
command_registry::Namespace Namespace();

/// The metadata of a command of the "iam" namespace.
command_registry::CommandMetadata Metadata(std::string name, std::string description, std::string usage,
                                           std::vector<command_registry::Flag> flags = {});

}  // namespace commands::iam
