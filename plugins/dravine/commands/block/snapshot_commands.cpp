// The block snapshot commands, each over its shared run.
#include "plugins/dravine/commands/block/snapshot_commands.hpp"

#include "plugins/dravine/commands/block/protection_common.hpp"

namespace dravine::block {

errs::Result<> SnapshotCreateCommand::Run(cliapp::Context& ctx) const {
  return storage::RunSnapshotCreate(storage::Command{UI, StorageManager, nullptr, ""}, ctx);
}

errs::Result<> SnapshotListCommand::Run(cliapp::Context& ctx) const {
  return storage::RunSnapshotList(storage::Command{UI, StorageManager, nullptr, ""}, ctx);
}

errs::Result<> SnapshotDeleteCommand::Run(cliapp::Context& ctx) const {
  return storage::RunSnapshotDelete(storage::Command{UI, StorageManager, nullptr, ""}, ctx);
}

errs::Result<> SnapshotRestoreCommand::Run(cliapp::Context& ctx) const {
  return storage::RunSnapshotRestore(storage::Kind::Block, storage::Command{UI, StorageManager, nullptr, ""}, ctx);
}

errs::Result<> SnapshotOrderCommand::Run(cliapp::Context& ctx) const {
  return storage::RunSnapshotOrder(storage::Kind::Block,
                                   storage::Command{UI, StorageManager, nullptr, Context->CLIName()}, ctx);
}

errs::Result<> SnapshotCancelCommand::Run(cliapp::Context& ctx) const {
  return storage::RunSnapshotCancel(storage::Kind::Block, storage::Command{UI, StorageManager, nullptr, ""}, ctx);
}

errs::Result<> SnapshotEnableCommand::Run(cliapp::Context& ctx) const {
  return storage::RunSnapshotEnable(storage::Command{UI, StorageManager, nullptr, ""}, ctx);
}

errs::Result<> SnapshotDisableCommand::Run(cliapp::Context& ctx) const {
  return storage::RunSnapshotDisable(storage::Command{UI, StorageManager, nullptr, ""}, ctx);
}

errs::Result<> SnapshotScheduleListCommand::Run(cliapp::Context& ctx) const {
  return storage::RunSnapshotScheduleList(storage::Command{UI, StorageManager, nullptr, ""}, ctx);
}

}  // namespace dravine::block
