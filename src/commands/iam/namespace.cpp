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


command_registry::CommandMetadata Metadata(std::string name, std::string description, std::string usage,
                                           std::vector<command_registry::Flag> flags) {
  return command_registry::MetadataIn("iam", std::move(name), std::move(description), std::move(usage),
                                      std::move(flags));
}

}  // namespace commands::iam
