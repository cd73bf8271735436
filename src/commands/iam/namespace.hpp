// The "iam" namespace record.
#pragma once

#include <string>
#include <vector>

#include "command_registry/command.hpp"
#include "command_registry/namespace.hpp"

namespace commands::iam {

/// "iam": "Manage identities and access to resources".
command_registry::Namespace Namespace();

}  // namespace commands::iam
