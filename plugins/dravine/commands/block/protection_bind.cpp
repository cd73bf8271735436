// The slots of the access, replica, snapshot and schedule commands.
#include "plugins/dravine/commands/block/access_commands.hpp"
#include "plugins/dravine/commands/block/bind.hpp"
#include "plugins/dravine/commands/block/replica_commands.hpp"
#include "plugins/dravine/commands/block/snapshot_commands.hpp"
#include "plugins/dravine/managers/network.hpp"
#include "plugins/dravine/managers/storage.hpp"

namespace dravine::block {

void BindProtection(ActionTable& table, const frame::Deps& deps) {
  table["block-access-authorize"] = [deps](cliapp::Context& ctx) {
    return AccessAuthorizeCommand{deps.UI, deps.StorageManager,
                                  deps.NetworkManager}
        .Run(ctx);
  };
  table["block-access-revoke"] = [deps](cliapp::Context& ctx) {
    return AccessRevokeCommand{deps.UI, deps.StorageManager,
                               deps.NetworkManager}
        .Run(ctx);
  };
  table["block-access-list"] = [deps](cliapp::Context& ctx) {
    return AccessListCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-access-password"] = [deps](cliapp::Context& ctx) {
    return AccessPasswordCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-replica-order"] = [deps](cliapp::Context& ctx) {
    return ReplicaOrderCommand{deps.UI, deps.StorageManager, deps.Context}.Run(ctx);
  };
  table["block-replica-locations"] = [deps](cliapp::Context& ctx) {
    return ReplicaLocationsCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-replica-partners"] = [deps](cliapp::Context& ctx) {
    return ReplicaPartnersCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-replica-failover"] = [deps](cliapp::Context& ctx) {
    return ReplicaFailoverCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-replica-failback"] = [deps](cliapp::Context& ctx) {
    return ReplicaFailbackCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-snapshot-create"] = [deps](cliapp::Context& ctx) {
    return SnapshotCreateCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-snapshot-list"] = [deps](cliapp::Context& ctx) {
    return SnapshotListCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-snapshot-delete"] = [deps](cliapp::Context& ctx) {
    return SnapshotDeleteCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-snapshot-restore"] = [deps](cliapp::Context& ctx) {
    return SnapshotRestoreCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-snapshot-order"] = [deps](cliapp::Context& ctx) {
    return SnapshotOrderCommand{deps.UI, deps.StorageManager, deps.Context}.Run(ctx);
  };
  table["block-snapshot-cancel"] = [deps](cliapp::Context& ctx) {
    return SnapshotCancelCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-snapshot-enable"] = [deps](cliapp::Context& ctx) {
    return SnapshotEnableCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-snapshot-disable"] = [deps](cliapp::Context& ctx) {
    return SnapshotDisableCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-snapshot-schedule-list"] = [deps](cliapp::Context& ctx) {
    return SnapshotScheduleListCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
}

}  // namespace dravine::block
