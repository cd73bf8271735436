// The "iam" namespace record.
#include "commands/iam/namespace.hpp"

#include <utility>

#include "i18n/i18n.hpp"

namespace commands::iam {

command_registry::Namespace Namespace() {
  command_registry::Namespace ns;
  ns.Name = "iam";
  ns.Description = i18n::T("Manage identities and access to resources");
  return ns;
}

}  // namespace commands::iam
