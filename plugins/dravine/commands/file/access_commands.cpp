// The file access commands, each over its shared run.
#include "plugins/dravine/commands/file/access_commands.hpp"

#include "plugins/dravine/commands/block/protection_common.hpp"

namespace dravine::file {

errs::Result<> AccessAuthorizeCommand::Run(cliapp::Context& ctx) const {
  return storage::RunAccessAuthorize(storage::Kind::File, storage::Command{UI, StorageManager, NetworkManager, ""},
                                     ctx);
}

errs::Result<> AccessRevokeCommand::Run(cliapp::Context& ctx) const {
  return storage::RunAccessRevoke(storage::Kind::File, storage::Command{UI, StorageManager, NetworkManager, ""}, ctx);
}

errs::Result<> AccessListCommand::Run(cliapp::Context& ctx) const {
  return storage::RunAccessList(storage::Command{UI, StorageManager, nullptr, ""}, ctx);
}

}  // namespace dravine::file
