// Commands whose service calls are not in this build yet: each refuses to run and says so.
#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/commands/permissions.hpp"

namespace kerrow::commands {
namespace {

errs::Result<> notAvailable(std::string_view name) {
  return errs::Fail(errs::New("The command '" + std::string(name) + "' is not available in this build."));
}

}  // namespace

errs::Result<> PermissionSet::Run(cliapp::Context&) { return notAvailable("create-permission-set"); }

}  // namespace kerrow::commands
