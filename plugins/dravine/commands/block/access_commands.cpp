// The block access commands, each over its shared run.
#include "plugins/dravine/commands/block/access_commands.hpp"

#include "plugins/dravine/commands/block/protection_common.hpp"

namespace dravine::block {

errs::Result<> AccessAuthorizeCommand::Run(cliapp::Context& ctx) const {
  return storage::RunAccessAuthorize(storage::Kind::Block, storage::Command{UI, StorageManager, NetworkManager, ""},
                                     ctx);
}

errs::Result<> AccessRevokeCommand::Run(cliapp::Context& ctx) const {
  return storage::RunAccessRevoke(storage::Kind::Block, storage::Command{UI, StorageManager, NetworkManager, ""}, ctx);
}

errs::Result<> AccessListCommand::Run(cliapp::Context& ctx) const {
  return storage::RunAccessList(storage::Command{UI, StorageManager, nullptr, ""}, ctx);
}

errs::Result<> AccessPasswordCommand::Run(cliapp::Context& ctx) const {
  return storage::RunAccessPassword(storage::Command{UI, StorageManager, nullptr, ""}, ctx);
}

}  // namespace dravine::block
