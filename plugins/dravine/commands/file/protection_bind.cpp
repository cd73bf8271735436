// The slots of the access, replica, snapshot and schedule commands.
#include "plugins/dravine/commands/file/access_commands.hpp"
#include "plugins/dravine/commands/file/bind.hpp"
#include "plugins/dravine/commands/file/replica_commands.hpp"
#include "plugins/dravine/commands/file/snapshot_commands.hpp"
#include "plugins/dravine/managers/network.hpp"
#include "plugins/dravine/managers/storage.hpp"

namespace dravine::file {

void BindProtection(ActionTable& table, const frame::Deps& deps) {
  table["file-access-authorize"] = [deps](cliapp::Context& ctx) {
    return AccessAuthorizeCommand{deps.UI, deps.StorageManager,
                                  deps.NetworkManager}
        .Run(ctx);
  };
  table["file-access-revoke"] = [deps](cliapp::Context& ctx) {
    return AccessRevokeCommand{deps.UI, deps.StorageManager,
                               deps.NetworkManager}
        .Run(ctx);
  };
  table["file-access-list"] = [deps](cliapp::Context& ctx) {
    return AccessListCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-replica-order"] = [deps](cliapp::Context& ctx) {
    return ReplicaOrderCommand{deps.UI, deps.StorageManager, deps.Context}.Run(ctx);
  };
  table["file-replica-locations"] = [deps](cliapp::Context& ctx) {
    return ReplicaLocationsCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-replica-partners"] = [deps](cliapp::Context& ctx) {
    return ReplicaPartnersCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-replica-failover"] = [deps](cliapp::Context& ctx) {
    return ReplicaFailoverCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-replica-failback"] = [deps](cliapp::Context& ctx) {
    return ReplicaFailbackCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-snapshot-create"] = [deps](cliapp::Context& ctx) {
    return SnapshotCreateCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-snapshot-list"] = [deps](cliapp::Context& ctx) {
    return SnapshotListCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-snapshot-delete"] = [deps](cliapp::Context& ctx) {
    return SnapshotDeleteCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-snapshot-restore"] = [deps](cliapp::Context& ctx) {
    return SnapshotRestoreCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-snapshot-order"] = [deps](cliapp::Context& ctx) {
    return SnapshotOrderCommand{deps.UI, deps.StorageManager, deps.Context}.Run(ctx);
  };
  table["file-snapshot-cancel"] = [deps](cliapp::Context& ctx) {
    return SnapshotCancelCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-snapshot-enable"] = [deps](cliapp::Context& ctx) {
    return SnapshotEnableCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-snapshot-disable"] = [deps](cliapp::Context& ctx) {
    return SnapshotDisableCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-snapshot-schedule-list"] = [deps](cliapp::Context& ctx) {
    return SnapshotScheduleListCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
}

}  // namespace dravine::file
