// Small operations that plug-in management and the core share.
#pragma once

#include <string_view>

#include "command_registry/registry.hpp"
#include "common/errs/errs.hpp"

namespace helpers {

/// What loads the core namespaces and commands into a registry (the core command factory).
class CommandFactory {
 public:
  virtual ~CommandFactory();
  virtual errs::Result<> LoadCoreCommands(command_registry::CommandRegistry& registry) = 0;
};

/// -1, 0 or 1 in semantic-version order. Each side is trimmed, "" counts as 0.0.0 and missing parts
/// as 0; an unparsable `a` gives -1, else an unparsable `b` gives 1.
int CompareVersion(std::string_view a, std::string_view b);

}  // namespace helpers
